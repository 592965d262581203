#pragma once

#include <QString>

// Text escapes for the request command lines and the entry JSON.
namespace api {

// For an unquoted command-line word: the word splits back to exactly `text`.
QString shellEscape(const QString &text);

// For JSON text placed between double quotes on a command line.
QString jsonEscape(const QString &text);

// For an entry's title and body before they go into the entry JSON.
QString rawDataEscape(const QString &text);

} // namespace api
