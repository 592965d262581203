#include "api/Escapes.h"

#include <initializer_list>
#include <utility>

namespace api {

namespace {

using Replacement = std::pair<QString, QString>;

// Each replacement works on the result of the one before, so the order of a table matters.
QString replaceInOrder(QString text, std::initializer_list<Replacement> table) {
    for (const auto &[from, to] : table)
        text.replace(from, to);
    return text;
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
    return replaceInOrder(text, {{QStringLiteral("\""), QStringLiteral("\\\"")}});
}

QString rawDataEscape(const QString &text) {
    // The backslash step runs first, so the backslashes of the "\u" sequences after it are
    // not doubled again.
    return replaceInOrder(text, {
                                    {QStringLiteral("\\"), QStringLiteral("\\\\")},
                                    {QStringLiteral("\""), QStringLiteral("\\u0022")},
                                    {QStringLiteral("\n"), QStringLiteral("\\u000a")},
                                    {QStringLiteral("<"), QStringLiteral("\\u003C")},
                                    {QStringLiteral(">"), QStringLiteral("\\u003E")},
                                    {QStringLiteral("&"), QStringLiteral("\\u0026")},
                                    {QStringLiteral("'"), QStringLiteral("\\u0027")},
                                    {QStringLiteral(";"), QStringLiteral("\\u003B")},
                                });
}

} // namespace api
