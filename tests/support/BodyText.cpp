/*
 * Sets the Editor tab's body text and selection for a test, and reads the body back as the app
 * reads it.
 */
#include "support/BodyText.h"

#include "editor/HtmlTags.h"
#include "ui/Main.h"

#include <QPlainTextEdit>
#include <QTextCursor>

void setBody(Main &window, const QString &text, int from, int to) {
    window.BodyArea()->setPlainText(text);
    QTextCursor cursor = window.BodyArea()->textCursor();
    // The anchor goes to `from` and KeepAnchor moves only the position, so a `to` below `from`
    // selects backwards.
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    window.BodyArea()->setTextCursor(cursor);
}

QString body(const Main &window) {
    return editor::plainText(*window.BodyArea()->document());
}
