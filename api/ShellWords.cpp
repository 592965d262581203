/*
 * Splits a line into words in one forward pass. It keeps the word being built and an inWord flag,
 * so quoted empty text still counts as a word. Blanks end a word, and a backslash keeps the
 * character after it. A single quote copies everything up to the next single quote. A double quote
 * copies runs of text and handles its own backslash escapes. Only an unterminated quote fails, and
 * the reason goes to the optional error text.
 */
#include "api/ShellWords.h"

namespace api {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool escapableInDoubleQuotes(QChar c) {
    return c == u'$' || c == u'`' || c == u'"' || c == u'\\' || c == u'\n';
}

} // namespace

std::optional<QStringList> splitShellWords(const QString &line, QString *error) {
    QStringList words;
    QString word;
    // Quotes make a word even when nothing stands between them: '' is one empty word.
    bool inWord = false;
    const qsizetype n = line.size();

    auto fail = [&](const QString &why) -> std::optional<QStringList> {
        if (error)
            *error = why;
        return std::nullopt;
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        if (isBlank(c)) {
            if (inWord) {
                words << word;
                word.clear();
                inWord = false;
            }
        } else if (c == u'\\') {
            if (i + 1 < n) {
                ++i;
                // A backslash before a line feed drops both and joins the lines; inWord is set
                // only when a real character was kept.
                if (line.at(i) != u'\n') {
                    word += line.at(i);
                    inWord = true;
                }
            } else {
                // A trailing backslash has nothing to escape; shells keep it.
                word += c;
                inWord = true;
            }
        } else if (c == u'\'') {
            const qsizetype close = line.indexOf(u'\'', i + 1);
            if (close < 0)
                return fail(QStringLiteral("unterminated single quote"));
            // The text between the quotes is copied whole, for example "'a b'" gives close 4 and
            // the word "a b"; i then jumps to the closing quote.
            word += QStringView(line).mid(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (c == u'"') {
            inWord = true;
            bool closed = false;
            for (++i; i < n; ++i) {
                // Up to the next quote or backslash the text is taken whole: a request line
                // can hold a whole entry between double quotes.
                qsizetype end = i;
                while (end < n && line.at(end) != u'"' && line.at(end) != u'\\')
                    ++end;
                word += QStringView(line).mid(i, end - i);
                i = end;
                if (i == n)
                    break;
                const QChar d = line.at(i);
                if (d == u'"') {
                    closed = true;
                    break;
                }
                // Before any other character the backslash stays, so backslash then "n" inside
                // double quotes stays as those two characters. A backslash as the line's last
                // character also stays, and the loop then ends unclosed.
                if (i + 1 < n && escapableInDoubleQuotes(line.at(i + 1))) {
                    ++i;
                    if (line.at(i) != u'\n')
                        word += line.at(i);
                } else {
                    word += d;
                }
            }
            if (!closed)
                return fail(QStringLiteral("unterminated double quote"));
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

} // namespace api
