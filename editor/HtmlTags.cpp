/*
 * Builds the HTML snippets for the toolbar buttons and changes a text document's line separators
 * to LF. replaceSelection ties these together: it reads the selection through selectedText, passes
 * it to a builder such as strongTag, and inserts the result.
 */
#include "editor/HtmlTags.h"

#include <QTextCursor>
#include <QTextDocument>

namespace editor {

namespace {

QString wrapped(QLatin1StringView tag, const QString &s) {
    // For example, ("strong", "bold") gives "<strong>bold</strong>".
    return u'<' + tag + u'>' + s + QLatin1StringView("</") + tag + u'>';
}

QString list(QLatin1StringView tag, const QString &s) {
    // For example, "a\nb" gives "    <li>a</li>\n    <li>b</li>", which is then wrapped as
    // "<ul>\n…\n</ul>". An empty s gives one empty item.
    QString items = QLatin1StringView("    <li>") + s + QLatin1StringView("</li>");
    items.replace(u'\n', QLatin1StringView("</li>\n    <li>"));
    return wrapped(tag, u'\n' + items + u'\n');
}

} // namespace

QString strongTag(const QString &s) {
    return wrapped(QLatin1StringView("strong"), s);
}

QString emTag(const QString &s) {
    return wrapped(QLatin1StringView("em"), s);
}

QString paragraphTag(const QString &s) {
    return wrapped(QLatin1StringView("p"), s);
}

QString blockquoteTag(const QString &s) {
    return wrapped(QLatin1StringView("blockquote"), s);
}

QString unorderedList(const QString &s) {
    return list(QLatin1StringView("ul"), s);
}

QString orderedList(const QString &s) {
    return list(QLatin1StringView("ol"), s);
}

QString headingTag(int level, const QString &s) {
    // The level is not checked. For example, (2, "T") gives "<h2>T</h2>".
    const QString tag = u'h' + QString::number(level);
    return u'<' + tag + u'>' + s + QLatin1StringView("</") + tag + u'>';
}

QString linkTag(const QString &address, const QString &s) {
    // A quote mark in the address is not escaped.
    return QLatin1StringView("<a href=\"") + address + QLatin1StringView("\">") + s +
           QLatin1StringView("</a>");
}

QString withLfLineBreaks(const QString &documentText) {
    QString text = documentText;
    // Each separator becomes one LF, so the length and the character positions stay the same.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QString selectedText(const QTextCursor &cursor) {
    // QTextCursor::selectedText marks paragraph breaks with U+2029, which are changed here.
    return withLfLineBreaks(cursor.selectedText());
}

QString plainText(const QTextDocument &document) {
    // toRawText is used instead of toPlainText, which would turn non-breaking spaces into plain
    // ones.
    return withLfLineBreaks(document.toRawText());
}

void replaceSelection(QTextCursor cursor, const std::function<QString(const QString &)> &build) {
    // The builder runs before the edit block starts, on the unchanged selection; insertText then
    // replaces the selection.
    const QString replacement = build(selectedText(cursor));
    cursor.beginEditBlock();
    cursor.insertText(replacement);
    cursor.endEditBlock();
}

} // namespace editor
