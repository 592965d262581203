#pragma once

#include <QString>

#include <functional>

class QTextCursor;
class QTextDocument;

// What the Editor tab's HTML toolbar puts in place of the selected body text `s`. An empty
// `s` gives the bare tags, inserted at the insertion point.
namespace editor {

QString strongTag(const QString &s);     // "B"
QString emTag(const QString &s);         // "I"
QString paragraphTag(const QString &s);  // "<p>"
QString blockquoteTag(const QString &s); // the quote button

// One "<li>" per line of `s`, indented four blanks. Only LF starts a new item: a CR stays
// inside its item, and a trailing LF gives a last, empty item.
QString unorderedList(const QString &s);
QString orderedList(const QString &s);

// "<hN>" + s + "</hN>", N the heading level written in decimal.
QString headingTag(int level, const QString &s);

// The address goes in as typed: neither trimmed nor escaped.
QString linkTag(const QString &address, const QString &s);

// A text document separates lines with U+2029 (and U+2028 inside a paragraph); the tag
// rules and everything sent to the server want LF. Every other character is kept as it
// stands, non-breaking spaces included.
QString withLfLineBreaks(const QString &documentText);

// The selected text of `cursor` with LF line breaks; "" when nothing is selected.
QString selectedText(const QTextCursor &cursor);

// The whole text of `document` with LF line breaks.
QString plainText(const QTextDocument &document);

// Reads the selection of `cursor` once, and replaces it with `build(selection)` in one edit
// step (one undo step). With nothing selected the text goes in at the cursor's position.
void replaceSelection(QTextCursor cursor, const std::function<QString(const QString &)> &build);

} // namespace editor
