#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace api {

// Splits a command line into words by the quoting rules of a POSIX shell and nothing else:
// blanks (blank, TAB, LF) separate words; a backslash outside quotes keeps the next character
// (a backslash before a line feed removes both); inside double quotes a backslash is removed
// only before "$", backquote, double quote, backslash and line feed; single quotes keep
// everything. Nothing is expanded, globbed or taken as an operator, so ";", "&", "|", ">" and
// "$(...)" stay literal text. An unterminated quote gives no words and an error text.
std::optional<QStringList> splitShellWords(const QString &line, QString *error = nullptr);

} // namespace api
