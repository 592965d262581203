/*
 * Exercises the Editor tab of a shown main window through simulated clicks, popup index changes
 * and wheel events. init gives each test a fresh temporary home and a Main window opened on the
 * editor panel, and cleanup destroys them in reverse order. The body's text and selection are set
 * with setBody and read back with body, so each result is compared as one string. The link
 * button's sheet is driven by pressLinkButton: whileSheetShown runs one callback to open the sheet
 * and another while it is up. Other tests cover New Post, the body's line spacing and which
 * permalinks the view button hands to a fake browser.
 */
#include "app/App.h"
#include "editor/HtmlTags.h"
#include "support/AppTestMain.h"
#include "support/BodyText.h"
#include "support/ModalSheet.h"
#include "support/PlatformDoubles.h"
#include "support/TempHome.h"
#include "ui/InsertDialog.h"
#include "ui/Main.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Plays the user at the link sheet once PushButton5 has shown it.
struct SheetSeen {
    // True only if the sheet was visible and was the very widget whileSheetShown reported as
    // modal.
    bool shown = false;
    // The sheet's field text as first shown, read before act can change it.
    QString text;
    // The sheet's ButtonPressed value at that same moment, which tells how the previous showing
    // ended.
    QString buttonPressed;
};

// Clicks PushButton5 and records the sheet's state before act runs, so the snapshot is what the
// user first sees.
SheetSeen pressLinkButton(Main &window, const std::function<void(InsertDialog *)> &act) {
    SheetSeen seen;
    whileSheetShown(
        &window,
        [&](QWidget *modal) {
            // The sheet comes from InsertDialog::instance rather than from modal; comparing the
            // two on the next line checks that the window's own instance is the one on screen.
            InsertDialog *sheet = InsertDialog::instance(&window);
            seen.shown = sheet->isVisible() && modal == sheet;
            seen.text = sheet->InputField()->text();
            seen.buttonPressed = sheet->ButtonPressed;
            act(sheet);
        },
        [&] { QTest::mouseClick(window.PushButton5(), Qt::LeftButton); });
    return seen;
}

// How strongly a control's picture stands out from its background (the colour of its corner),
// seen over white: the sum over its pixels of the largest difference in a colour channel. A
// faded picture stands out less.
qint64 ink(const QImage &picture) {
    // Drawing the grab over white makes transparent pixels count as white, so a picture drawn with
    // less opacity lands closer to the ground.
    QImage seen(picture.size(), QImage::Format_RGB32);
    seen.fill(Qt::white);
    QPainter(&seen).drawImage(0, 0, picture);
    // The ground colour is taken from the top-left pixel after compositing.
    const QRgb ground = seen.pixel(0, 0);
    qint64 sum = 0;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            const QRgb pixel = seen.pixel(x, y);
            // Only the largest channel difference counts for each pixel: a pixel (200,180,255) on
            // a white ground adds max(55,75,0) = 75.
            sum += std::max({std::abs(qRed(pixel) - qRed(ground)),
                             std::abs(qGreen(pixel) - qGreen(ground)),
                             std::abs(qBlue(pixel) - qBlue(ground))});
        }
    }
    return sum;
}

} // namespace

class TestEditorTab : public QObject {
    Q_OBJECT
private slots:
    // The home is created before the window so the window is built under it. Waiting for exposure
    // ensures clicks and grabs reach a window that is on screen.
    void init() {
        m_home = std::make_unique<TempHome>();
        m_window = std::make_unique<Main>();
        m_window->MainTab()->setCurrentIndex(Main::EditorPanel);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Tears down in the reverse order of init: the window goes before the home it was created
    // under.
    void cleanup() {
        m_window.reset();
        m_home.reset();
    }

    // `control` is a toolbar button's name, or "PopupMenu1:N" for item N of the heading popup.
    void toolbar_replacesBodySelection_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected");

        // Positions 4 to 6 of "say hi there" select "hi".
        QTest::newRow("B") << "PushButton6"
                           << "say hi there" << 4 << 6 << "say <strong>hi</strong> there";
        QTest::newRow("I, selected backwards")
            << "PushButton7"
            << "say hi there" << 6 << 4 << "say <em>hi</em> there";
        // An empty selection at position 3 puts the empty pair between "abc" and "def".
        QTest::newRow("p at the insertion point") << "PushButton1"
                                                  << "abcdef" << 3 << 3 << "abc<p></p>def";
        // Positions 2 to 5 select "a\nb": each line becomes its own item, indented by four spaces.
        QTest::newRow("ul over two lines")
            << "PushButton2"
            << "x a\nb y" << 2 << 5 << "x <ul>\n    <li>a</li>\n    <li>b</li>\n</ul> y";
        // Positions 0 to 2 select "a\n"; the trailing break ends the line list with an empty item.
        QTest::newRow("ol ending in a line break")
            << "PushButton3"
            << "a\nb" << 0 << 2 << "<ol>\n    <li>a</li>\n    <li></li>\n</ol>b";
        QTest::newRow("quote") << "PushButton4"
                               << "q" << 0 << 1 << "<blockquote>q</blockquote>";
        QTest::newRow("h3") << "PopupMenu1:3"
                            << "the title" << 4 << 9 << "the <h3>title</h3>";
        QTest::newRow("h1 on an empty body") << "PopupMenu1:1"
                                             << "" << 0 << 0 << "<h1></h1>";
        // Item 0 is the popup's resting entry, so choosing it must leave the body alone.
        QTest::newRow("Heading does nothing") << "PopupMenu1:0"
                                              << "keep me" << 0 << 4 << "keep me";
    }

    void toolbar_replacesBodySelection() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, expected);
        Main &window = *m_window;
        window.TitleField()->setText(QStringLiteral("Title stays"));
        // The title is set first, so the last check shows that no tool touched it.
        setBody(window, text, from, to);

        if (control.startsWith(u"PopupMenu1:")) {
            // "PopupMenu1:3" yields item 3.
            const int item = control.section(u':', 1).toInt();
            window.PopupMenu1()->setCurrentIndex(item);
            // Choosing the item that is already shown raises no change of its own.
            if (item == 0)
                window.PopupMenu1_Change();
        } else {
            auto *button = window.findChild<QPushButton *>(control);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }

        QCOMPARE(body(window), expected);
        // After any control the heading popup is back on item 0, ready to be chosen again.
        QCOMPARE(window.PopupMenu1()->currentIndex(), 0);
        QCOMPARE(window.TitleField()->text(), QStringLiteral("Title stays"));
    }

    void toolbar_actsOnBodyWhileTitleHasFocus() {
        Main &window = *m_window;
        // Focus is only given inside an active window, so the window is activated and waited for
        // first.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        setBody(window, QStringLiteral("word"), 0, 4);
        window.TitleField()->setText(QStringLiteral("Head"));
        window.TitleField()->setFocus();
        window.TitleField()->selectAll();
        // Focus moves through the event loop, so the check retries until it has arrived.
        QTRY_VERIFY(window.TitleField()->hasFocus());

        QTest::mouseClick(window.PushButton6(), Qt::LeftButton);
        // Index 2 adds "<h2></h2>". The expected body shows it lands right after the bold text, so
        // after the B button the cursor sits at the end of its insertion with nothing selected.
        window.PopupMenu1()->setCurrentIndex(2);

        // Neither tool took focus from the title or changed its text or selection.
        QVERIFY(window.TitleField()->hasFocus());
        QCOMPARE(window.TitleField()->text(), QStringLiteral("Head"));
        QCOMPARE(window.TitleField()->selectedText(), QStringLiteral("Head"));
        QCOMPARE(body(window), QStringLiteral("<strong>word</strong><h2></h2>"));
    }

    // A wheel turned over a popup while scrolling changes nothing: no heading is inserted and
    // the status to send stays.
    void popups_ignoreTheWheel() {
        Main &w = *m_window;
        w.BodyArea()->setPlainText(u"text"_qs);
        // The status starts at 1, so a wheel step in either direction would show.
        w.StatusMenu()->setCurrentIndex(1);
        for (QComboBox *popup : {w.PopupMenu1(), w.StatusMenu()}) {
            const QPointF at(popup->width() / 2.0, popup->height() / 2.0);
            // An angle delta of (0, -120) is one notch of a wheel turned downward.
            QWheelEvent wheel(at, popup->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Sent straight to the popup, bypassing the window system and any focus rules.
            QApplication::sendEvent(popup, &wheel);
        }
        QCOMPARE(w.PopupMenu1()->currentIndex(), 0);
        QCOMPARE(w.StatusMenu()->currentIndex(), 1);
        QCOMPARE(body(w), u"text"_qs);
    }

    void bodyArea_linesAre18Apart() {
        QPlainTextEdit *area = m_window->BodyArea();
        // Twenty repeats of a 14-character phrase give a 280-character line, long enough to wrap
        // in the area.
        const QString longLine = QStringLiteral("wrapped words ").repeated(20);
        area->setPlainText(u"one\ntwo\n" + longLine + u"\nlast");
        const QString text = area->toPlainText();
        // "one\n" and "two\n" are 4 characters each, so the first three lines start at 0, 4 and 8.
        QList<int> starts = {0, 4, 8};
        QTextCursor cursor(area->document());
        cursor.setPosition(8);
        // The first position of the long line's second row.
        cursor.movePosition(QTextCursor::Down);
        cursor.movePosition(QTextCursor::StartOfLine);
        starts << cursor.position();
        // Ensures the long line really wrapped: the row start lies after its first character and
        // before the last line.
        QVERIFY(starts.last() > 8 && starts.last() < text.indexOf(u"\nlast"));

        for (int i = 0; i < starts.size(); ++i) {
            cursor.setPosition(starts.at(i));
            const QRect at = area->cursorRect(cursor);
            if (i > 0) {
                QTextCursor previous(area->document());
                previous.setPosition(starts.at(i - 1));
                // Consecutive line tops must be exactly 18 pixels apart, both between separate
                // lines and between rows of the wrapped line.
                QCOMPARE(at.top() - area->cursorRect(previous).top(), 18);
            }
            // A click on a line's text lands on that line.
            QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, at.center() + QPoint(1, 0));
            QCOMPARE(area->textCursor().blockNumber(), cursor.blockNumber());
            QCOMPARE(area->textCursor().position(), starts.at(i));
        }
    }

    void linkButton_okInsertsAddressAndCancelLeavesBody() {
        Main &window = *m_window;
        // The address has spaces around it, quotes and an ampersand; the expected body shows it is
        // inserted untrimmed and unescaped.
        const QString address = QStringLiteral(" http://blog.example/a?b=1&c=\"2\" ");
        // Positions 4 to 8 select "here".
        setBody(window, QStringLiteral("see here"), 4, 8);

        const SheetSeen first = pressLinkButton(window, [&](InsertDialog *sheet) {
            sheet->InputField()->setText(address);
            QTest::mouseClick(sheet->PushButton1(), Qt::LeftButton);
        });
        QVERIFY(first.shown);
        // The first showing starts with an empty field.
        QCOMPARE(first.text, QString());
        // The selection becomes the link text, and the typed address becomes the href exactly as
        // typed.
        QCOMPARE(body(window), u"see <a href=\"" + address + u"\">here</a>");

        // The kept address shows again; Cancel then leaves the body as it was.
        setBody(window, QStringLiteral("plain"), 0, 5);
        const SheetSeen second = pressLinkButton(window, [](InsertDialog *sheet) {
            QTest::mouseClick(sheet->PushButton2(), Qt::LeftButton);
        });
        QVERIFY(second.shown);
        // The text typed at the earlier OK is offered again, along with "OK" as the last button
        // pressed.
        QCOMPARE(second.text, address);
        QCOMPARE(second.buttonPressed, QStringLiteral("OK"));
        QCOMPARE(body(window), QStringLiteral("plain"));

        // After a Cancel the next link starts afresh.
        const SheetSeen third = pressLinkButton(window, [](InsertDialog *sheet) {
            QTest::mouseClick(sheet->PushButton2(), Qt::LeftButton);
        });
        QVERIFY(third.shown);
        // After a Cancel the sheet starts empty and remembers "Cancel".
        QCOMPARE(third.text, QString());
        QCOMPARE(third.buttonPressed, QStringLiteral("Cancel"));
        QCOMPARE(body(window), QStringLiteral("plain"));
    }

    // Both enabled states are run to show that New Post leaves the view button's state alone.
    void newPost_emptiesTheTabAndKeepsTheRest_data() {
        QTest::addColumn<bool>("viewEnabled");
        QTest::newRow("view button enabled") << true;
        QTest::newRow("view button disabled") << false;
    }

    void newPost_emptiesTheTabAndKeepsTheRest() {
        QFETCH(bool, viewEnabled);
        Main &window = *m_window;
        // browser.opened collects what the view button asks to open; it is checked at the end.
        FakeBrowser browser;
        window.TitleField()->setText(QStringLiteral("An entry"));
        window.BodyArea()->setPlainText(QStringLiteral("<p>Its body</p>"));
        // Entry id, permalink, Update label, status and view state are set as if an entry had been
        // opened for editing.
        window.EditEntryId = QStringLiteral("42");
        window.Permalink = QStringLiteral("http://blog.example/2024/01/an-entry.html");
        window.PostButton()->setText(QStringLiteral("Update"));
        window.StatusMenu()->setCurrentIndex(2);
        window.ViewButton()->setEnabled(viewEnabled);
        window.CurrentStatus = QStringLiteral("Future");
        // The list map, API URL and token are state outside the tab that New Post must keep.
        window.EntriesById =
            QHash<QString, QByteArray>{{QStringLiteral("42"), QByteArrayLiteral("{}")}};
        window.APIField()->setText(QStringLiteral("http://blog.example/mt-data-api.cgi"));
        App::instance()->AccessToken = api::LoginToken(u"token"_qs, window.loginFields());

        QTest::mouseClick(window.ClearButton(), Qt::LeftButton);

        QCOMPARE(window.TitleField()->text(), QString());
        QCOMPARE(body(window), QString());
        // "0" is the id a fresh window also has, with the button back to "Send".
        QCOMPARE(window.EditEntryId, QStringLiteral("0"));
        QCOMPARE(window.Permalink, QString());
        QCOMPARE(window.PostButton()->text(), QStringLiteral("Send"));
        QCOMPARE(window.StatusMenu()->currentText(), QStringLiteral("Draft"));
        QCOMPARE(window.ViewButton()->isEnabled(), viewEnabled);
        QCOMPARE(window.CurrentStatus, QStringLiteral("Future"));
        QVERIFY(window.EntriesById && window.EntriesById->contains(QStringLiteral("42")));
        QCOMPARE(window.APIField()->text(), QStringLiteral("http://blog.example/mt-data-api.cgi"));
        QCOMPARE(App::instance()->AccessToken.tokenFor(window.loginFields()), u"token"_qs);
        // App::instance() is shared by every test, so the token is cleared here to keep it out of
        // later tests.
        App::instance()->AccessToken.clear();

        // The view button now has no page to open.
        window.ViewButton()->setEnabled(true);
        QTest::mouseClick(window.ViewButton(), Qt::LeftButton);
        QCOMPARE(browser.opened, QStringList());
    }

    // The disabled look is the faded one, and the enabled look is the full one.
    void viewButton_looksDisabledWhileDisabled() {
        // A fresh window's view button starts disabled, so this first grab is the disabled look.
        QPushButton *view = m_window->ViewButton();
        const QImage disabled = view->grab().toImage();
        view->setEnabled(true);
        const QImage enabled = view->grab().toImage();
        QVERIFY(disabled != enabled);
        // The disabled look must stand out from its background less than half as much as the
        // enabled one; on failure both sums are printed.
        QVERIFY2(ink(disabled) * 2 < ink(enabled),
                 qPrintable(u"disabled %1, enabled %2"_qs.arg(ink(disabled)).arg(ink(enabled))));
        view->setEnabled(false);
        // Disabling again gives back exactly the first image.
        QCOMPARE(view->grab().toImage(), disabled);
    }

    void viewButton_opensPermalink_data() {
        QTest::addColumn<QString>("permalink");
        QTest::addColumn<QStringList>("opened");
        // The query's "&" and "%41" must reach the browser as they stand: the expected list holds
        // the same string.
        const QString page = QStringLiteral("http://blog.example/2024/01/an-entry.html?x=1&y=%41");
        QTest::newRow("permalink") << page << QStringList{page};
        QTest::newRow("no permalink") << QString() << QStringList();
        // The permalink comes from the server: only a web page is opened.
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QStringList();
        QTest::newRow("program scheme") << QStringLiteral("ssh://host/") << QStringList();
        QTest::newRow("no host") << QStringLiteral("http:relative") << QStringList();
        QTest::newRow("https") << QStringLiteral("https://blog.example/p")
                               << QStringList{QStringLiteral("https://blog.example/p")};
    }

    void viewButton_opensPermalink() {
        QFETCH(QString, permalink);
        QFETCH(QStringList, opened);
        // Created per row so browser.opened holds only this row's click.
        FakeBrowser browser;
        m_window->Permalink = permalink;
        m_window->ViewButton()->setEnabled(true);
        QTest::mouseClick(m_window->ViewButton(), Qt::LeftButton);
        QCOMPARE(browser.opened, opened);
    }

private:
    // Set up in init and released in cleanup, so each test gets its own temporary home.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<Main> m_window;
};

TESSALINE_TEST_MAIN(TestEditorTab)
#include "test_editor_tab.moc"
