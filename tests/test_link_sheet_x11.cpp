// Runs on a real X server (see tests/CMakeLists.txt): only there does the keyboard focus move
// as it does for a user, so only there does typing land where the focus really is.
#include "editor/HtmlTags.h"
#include "support/AppTestMain.h"
#include "support/BodyText.h"
#include "support/ModalSheet.h"
#include "support/TempHome.h"
#include "support/XInput.h"
#include "ui/Main.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

namespace {

// What the user meets when the sheet has come up and taken the keyboard.
struct SheetFocus {
    bool active = false;
    QString focusName;
    QString selected;
};

// Presses the link button, then types `keys` and presses `finalKey` wherever the focus is.
SheetFocus typeIntoSheet(Main &window, const QString &keys, Qt::Key finalKey) {
    SheetFocus seen;
    if (!xinput::activate(&window))
        return seen;
    whileSheetShown(
        &window,
        [&](QWidget *modal) {
            // Should anything below fail, the rescue timer of whileSheetShown hides the sheet.
            seen.active = modal && xinput::activate(modal);
            QWidget *focus = QApplication::focusWidget();
            if (!seen.active || !focus)
                return;
            seen.focusName = focus->objectName();
            if (auto *field = qobject_cast<QLineEdit *>(focus))
                seen.selected = field->selectedText();
            QTest::keyClicks(focus, keys);
            QTest::keyClick(QApplication::focusWidget(), finalKey);
        },
        [&] { QTest::mouseClick(window.PushButton5(), Qt::LeftButton); });
    return seen;
}

} // namespace

class TestLinkSheetX11 : public QObject {
    Q_OBJECT
private slots:
    void linkSheet_takesTheTypingAndReturnInsertsTheLink() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        TempHome home;
        Main window;
        window.MainTab()->setCurrentIndex(Main::EditorPanel);
        window.show();

        setBody(window, QStringLiteral("see here"), 4, 8);
        const QString first = QStringLiteral("https://blog.example/a");
        const SheetFocus opened = typeIntoSheet(window, first, Qt::Key_Return);
        QVERIFY(opened.active);
        QCOMPARE(body(window), u"see <a href=\"" + first + u"\">here</a>");
        QCOMPARE(opened.focusName, QStringLiteral("InputField"));

        // The kept address comes up selected, so typing replaces it.
        setBody(window, QStringLiteral("and there"), 4, 9);
        const QString second = QStringLiteral("https://blog.example/b");
        const SheetFocus again = typeIntoSheet(window, second, Qt::Key_Return);
        QVERIFY(again.active);
        QCOMPARE(body(window), u"and <a href=\"" + second + u"\">there</a>");
        QCOMPARE(again.focusName, QStringLiteral("InputField"));
        QCOMPARE(again.selected, first);

        // Escape from the field is Cancel: the body stays as it was.
        const SheetFocus cancelled = typeIntoSheet(window, QStringLiteral("x"), Qt::Key_Escape);
        QVERIFY(cancelled.active);
        QCOMPARE(cancelled.focusName, QStringLiteral("InputField"));
        QCOMPARE(body(window), u"and <a href=\"" + second + u"\">there</a>");
    }
};

TESSALINE_TEST_MAIN(TestLinkSheetX11)
#include "test_link_sheet_x11.moc"
