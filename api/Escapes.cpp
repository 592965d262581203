#include "api/Escapes.h"

#include <QLatin1StringView>

namespace api {

namespace {

// Replaces each character for which `replacement` gives a text, in one pass: runs of the
// other characters are copied whole. An entry body is long, and one pass over it for each
// replacement made a send of a large entry slow.
template <typename Replacement> QString replaceEach(const QString &text, Replacement replacement) {
    const QChar *data = text.constData();
    const qsizetype n = text.size();
    QString out;
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QLatin1StringView with = replacement(data[i].unicode());
        if (with.isNull())
            continue;
        if (out.isNull())
            out.reserve(n + n / 8 + 16);
        out.append(data + run, i - run);
        out += with;
        run = i + 1;
    }
    if (out.isNull())
        return text;
    out.append(data + run, n - run);
    return out;
}

QString backslashed(QChar c) {
    return QStringLiteral("\\") + c;
}

} // namespace

QString shellEscape(const QString &text) {
    // The backslash goes first so that the backslashes added after it stay single. Every
    // character a POSIX shell would act on in an unquoted word is escaped, not only the blank
    // and ";": a password holding a quote, "$" or "&" must split back exactly as typed.
    QString out = text;
    out.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    for (const QChar c : QStringLiteral("\"'$`&|<>()*?[]{}#~!\t"))
        out.replace(c, backslashed(c));
    out.replace(QStringLiteral(" "), QStringLiteral("\\ "));
    out.replace(QStringLiteral(";"), QStringLiteral("\\;"));
    // A backslash before a line feed is a line continuation, which drops both; only single
    // quotes carry a line feed through.
    out.replace(QStringLiteral("\n"), QStringLiteral("'\n'"));
    return out;
}

QString jsonEscape(const QString &text) {
    return replaceEach(text, [](char16_t c) {
        return c == u'"' ? QLatin1StringView("\\\"") : QLatin1StringView();
    });
}

QString rawDataEscape(const QString &text) {
    // The replacements, applied one after the other, come to one pass over the characters:
    // the backslash step runs first, so the backslashes of the "\u" sequences after it are
    // not doubled again, and no replacement brings in a character a later one replaces.
    return replaceEach(text, [](char16_t c) {
        switch (c) {
        case u'\\':
            return QLatin1StringView("\\\\");
        case u'"':
            return QLatin1StringView("\\u0022");
        case u'\n':
            return QLatin1StringView("\\u000a");
        case u'<':
            return QLatin1StringView("\\u003C");
        case u'>':
            return QLatin1StringView("\\u003E");
        case u'&':
            return QLatin1StringView("\\u0026");
        case u'\'':
            return QLatin1StringView("\\u0027");
        case u';':
            return QLatin1StringView("\\u003B");
        default:
            return QLatin1StringView();
        }
    });
}

} // namespace api
