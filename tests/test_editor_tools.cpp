/*
 * Tests the editor's tag functions and the link address sheet on their own, without a main window.
 * applyTool maps a tool name to its editor function so one data table can compare each function's
 * output for a given selection. A QPlainTextEdit test checks that selectedText and
 * replaceSelection use LF between lines, keep U+00A0, and that one undo reverses the change.
 * askWhile runs askLinkAddress under whileSheetShown, lets a callback play the user, and records
 * the optional answer and whether a sheet belonging to the given parent was shown. The sheet tests
 * use it to show that OK by click or Return keeps the text for the next showing, while Cancel,
 * Escape or closing give no answer and lead to a fresh sheet.
 */
#include "editor/HtmlTags.h"
#include "support/ModalSheet.h"
#include "ui/InsertDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <functional>

namespace {

// "h" followed by digits picks the heading level, so "h3" calls headingTag(3, s). Only "a" uses
// address, and any name not listed stops the whole run through qFatal.
QString applyTool(const QString &tool, const QString &address, const QString &s) {
    if (tool == u"strong")
        return editor::strongTag(s);
    if (tool == u"em")
        return editor::emTag(s);
    if (tool == u"p")
        return editor::paragraphTag(s);
    if (tool == u"blockquote")
        return editor::blockquoteTag(s);
    if (tool == u"ul")
        return editor::unorderedList(s);
    if (tool == u"ol")
        return editor::orderedList(s);
    if (tool.startsWith(u'h'))
        return editor::headingTag(tool.mid(1).toInt(), s);
    if (tool == u"a")
        return editor::linkTag(address, s);
    qFatal("unknown tool");
}

// What a user does while the sheet waits: `act` runs on the sheet once askLinkAddress shows
// it.
struct SheetRun {
    // Stays empty when askLinkAddress gives no answer, which the dismissal tests expect.
    std::optional<QString> answer;
    // Set only when the modal is an InsertDialog that is visible and is a child of the parent
    // passed in.
    bool sawSheet = false;
};

// The second callback opens the sheet and stores what askLinkAddress returns; the first runs act
// on the sheet while it is up.
SheetRun askWhile(QWidget *parent, const std::function<void(InsertDialog *)> &act) {
    SheetRun run;
    whileSheetShown(
        parent,
        [&](QWidget *modal) {
            auto *sheet = qobject_cast<InsertDialog *>(modal);
            run.sawSheet = sheet && sheet->isVisible() && sheet->parentWidget() == parent;
            // If the modal is not an InsertDialog, act is skipped and sawSheet stays false, so the
            // calling test fails on that check.
            if (sheet)
                act(sheet);
        },
        [&] { run.answer = askLinkAddress(parent); });
    return run;
}

void clickOk(InsertDialog *sheet) {
    QTest::mouseClick(sheet->PushButton1(), Qt::LeftButton);
}

// Clears the field first so a kept text from an earlier showing is replaced, then types character
// by character. "Return" confirms with the key in the field; any other value clicks OK.
void typeAndConfirm(InsertDialog *sheet, const QString &text, const QString &how) {
    sheet->InputField()->clear();
    QTest::keyClicks(sheet->InputField(), text);
    if (how == u"Return")
        QTest::keyClick(sheet->InputField(), Qt::Key_Return);
    else
        clickOk(sheet);
}

} // namespace

class TestEditorTools : public QObject {
    Q_OBJECT
private slots:
    void toolbar_replacesSelection_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");

        // A null address for the tools that ignore it.
        const QString none;
        QTest::newRow("B word") << "strong" << none << "w"
                                << "<strong>w</strong>";
        QTest::newRow("I word") << "em" << none << "w"
                                << "<em>w</em>";
        QTest::newRow("p empty") << "p" << none << ""
                                 << "<p></p>";
        // A blockquote keeps the line break inside it instead of splitting it.
        QTest::newRow("quote keeps LF") << "blockquote" << none << "a\nb"
                                        << "<blockquote>a\nb</blockquote>";
        QTest::newRow("ul a LF b") << "ul" << none << "a\nb"
                                   << "<ul>\n    <li>a</li>\n    <li>b</li>\n</ul>";
        QTest::newRow("ol a LF b") << "ol" << none << "a\nb"
                                   << "<ol>\n    <li>a</li>\n    <li>b</li>\n</ol>";
        // A lone CR does not split items: only LF does.
        QTest::newRow("ul a CR b is one item") << "ul" << none << "a\rb"
                                               << "<ul>\n    <li>a\rb</li>\n</ul>";
        // CR LF splits at the LF, so the CR stays at the end of the first item.
        QTest::newRow("ul CR LF ends item with CR")
            << "ul" << none << "a\r\nb"
            << "<ul>\n    <li>a\r</li>\n    <li>b</li>\n</ul>";
        // A trailing LF yields an empty last item.
        QTest::newRow("ul trailing LF gives empty item")
            << "ul" << none << "a\n"
            << "<ul>\n    <li>a</li>\n    <li></li>\n</ul>";
        // Two line breaks give three empty items.
        QTest::newRow("ol blank lines give empty items")
            << "ol" << none << "\n\n"
            << "<ol>\n    <li></li>\n    <li></li>\n    <li></li>\n</ol>";
        // An empty selection still gives one empty item.
        QTest::newRow("ul empty") << "ul" << none << ""
                                  << "<ul>\n    <li></li>\n</ul>";
        QTest::newRow("h1") << "h1" << none << "t"
                            << "<h1>t</h1>";
        QTest::newRow("h2") << "h2" << none << "t"
                            << "<h2>t</h2>";
        QTest::newRow("h3") << "h3" << none << "t"
                            << "<h3>t</h3>";
        QTest::newRow("h4 empty") << "h4" << none << ""
                                  << "<h4></h4>";
        QTest::newRow("link") << "a"
                              << "http://x.example/"
                              << "t"
                              << "<a href=\"http://x.example/\">t</a>";
        QTest::newRow("link empty address") << "a"
                                            << ""
                                            << "t"
                                            << "<a href=\"\">t</a>";
        // The address goes in untrimmed and with its quotes, ampersand and angle brackets
        // unescaped.
        QTest::newRow("link address as typed") << "a"
                                               << " say \"hi\" & <b> "
                                               << ""
                                               << "<a href=\" say \"hi\" & <b> \"></a>";
    }

    void toolbar_replacesSelection() {
        QFETCH(QString, tool);
        QFETCH(QString, address);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        QCOMPARE(applyTool(tool, address, selection), expected);
    }

    void textArea_selectionHasLfAndIsReplacedInOneStep() {
        const QString nbsp(QChar::Nbsp);
        const QString original = u"first" + nbsp + u"line\nsecond\nthird";
        QPlainTextEdit area;
        area.setPlainText(original);
        // editor::plainText must return the text exactly as set, keeping U+00A0 rather than
        // turning it into a space.
        QCOMPARE(editor::plainText(*area.document()), original);

        QTextCursor cursor = area.textCursor();
        // Position 6 is just after "first" and the non-breaking space; the end lies two characters
        // into "third", so the selection ends with "th".
        cursor.setPosition(6);
        cursor.setPosition(original.indexOf(u"third") + 2, QTextCursor::KeepAnchor);
        area.setTextCursor(cursor);
        // editor::selectedText must join the selected lines with LF.
        QCOMPARE(editor::selectedText(area.textCursor()), QStringLiteral("line\nsecond\nth"));

        editor::replaceSelection(area.textCursor(), editor::unorderedList);
        const QString expected = u"first" + nbsp +
                                 u"<ul>\n    <li>line</li>\n    <li>second</li>\n    "
                                 u"<li>th</li>\n</ul>ird";
        QCOMPARE(editor::plainText(*area.document()), expected);

        // One undo must bring back the original text, so the replacement was done as a single
        // edit.
        area.undo();
        QCOMPARE(editor::plainText(*area.document()), original);

        // Nothing selected: the tags go in at the insertion point.
        cursor = area.textCursor();
        // Position 5 sits between "first" and the non-breaking space.
        cursor.setPosition(5);
        area.setTextCursor(cursor);
        editor::replaceSelection(area.textCursor(), editor::paragraphTag);
        QCOMPARE(editor::plainText(*area.document()),
                 u"first<p></p>" + nbsp + u"line\nsecond\nthird");
    }

    void linkSheet_okKeepsTextForNextShowing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK clicked") << "click";
        QTest::newRow("Return in the field") << "Return";
    }

    void linkSheet_okKeepsTextForNextShowing() {
        QFETCH(QString, how);
        // A plain shown widget is enough as the sheet's parent.
        QWidget window;
        window.show();
        // Spaces around and inside the text must come back unchanged.
        const QString typed = QStringLiteral(" http://x.example/a b ");

        // A QPointer becomes null once the sheet is deleted, so later checks can tell whether it
        // still exists.
        QPointer<InsertDialog> first;
        const SheetRun run = askWhile(&window, [&](InsertDialog *sheet) {
            first = sheet;
            // A first showing starts empty and reports "Cancel".
            QCOMPARE(sheet->ButtonPressed, QStringLiteral("Cancel"));
            QCOMPARE(sheet->InputField()->text(), QString());
            typeAndConfirm(sheet, typed, how);
        });
        QVERIFY(run.sawSheet);
        QVERIFY(run.answer);
        QCOMPARE(*run.answer, typed);
        // After OK the sheet is hidden but not deleted.
        QVERIFY(first && !first->isVisible());

        QString shownText, shownButton;
        const SheetRun again = askWhile(&window, [&](InsertDialog *sheet) {
            // The second showing reuses the very same sheet object.
            QCOMPARE(sheet, first.data());
            shownText = sheet->InputField()->text();
            shownButton = sheet->ButtonPressed;
            clickOk(sheet);
        });
        QVERIFY(again.sawSheet);
        // The kept text and "OK" are shown again, and OK then returns that text once more.
        QCOMPARE(shownText, typed);
        QCOMPARE(shownButton, QStringLiteral("OK"));
        QVERIFY(again.answer);
        QCOMPARE(*again.answer, typed);
    }

    void linkSheet_everyOtherDismissalIsCancel_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel clicked") << "Cancel";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("window closed") << "close";
    }

    void linkSheet_everyOtherDismissalIsCancel() {
        QFETCH(QString, how);
        QWidget window;
        window.show();

        // An earlier OK leaves text and "OK" behind: the dismissal must not reuse them.
        QVERIFY(askWhile(&window, [](InsertDialog *sheet) {
                    typeAndConfirm(sheet, QStringLiteral("x"), QStringLiteral("click"));
                }).answer);

        // Records the sheet that gets dismissed, so the end of the test can wait for its deletion.
        QPointer<InsertDialog> dismissed;
        const SheetRun run = askWhile(&window, [&](InsertDialog *sheet) {
            dismissed = sheet;
            // The text from the earlier OK is offered before the dismissal.
            QCOMPARE(sheet->InputField()->text(), QStringLiteral("x"));
            if (how == u"Cancel")
                QTest::mouseClick(sheet->PushButton2(), Qt::LeftButton);
            else if (how == u"Escape")
                QTest::keyClick(sheet->InputField(), Qt::Key_Escape);
            else
                sheet->close();
        });
        QVERIFY(run.sawSheet);
        // Every kind of dismissal gives no answer.
        QVERIFY(!run.answer);

        // Asked again at once, before the closed sheet is gone: a new one all the same.
        QString shownText, shownButton;
        const SheetRun next = askWhile(&window, [&](InsertDialog *sheet) {
            shownText = sheet->InputField()->text();
            shownButton = sheet->ButtonPressed;
            QTest::mouseClick(sheet->PushButton2(), Qt::LeftButton);
        });
        QVERIFY(next.sawSheet);
        // The new sheet starts empty with "Cancel", so nothing of the earlier OK carried over.
        QCOMPARE(shownText, QString());
        QCOMPARE(shownButton, QStringLiteral("Cancel"));
        QVERIFY(!next.answer);
        // The dismissed sheet is deleted later, through the event loop, so the check retries until
        // its pointer becomes null.
        QTRY_VERIFY(!dismissed);
    }
};

QTEST_MAIN(TestEditorTools)
#include "test_editor_tools.moc"
