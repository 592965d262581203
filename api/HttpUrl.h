#pragma once

#include <QString>

#include <optional>

namespace api {

// An address as the curl tool takes it: with no "://" in it, an http address (the tool
// guesses other protocols from host names such as "ftp.", which is not followed here).
// Otherwise only http and https pass, with a host after the "//". Nothing when refused. One
// rule for every address the app uses: the API URL of a request line, and the permalinks and
// admin screens it opens in the browser.
std::optional<QString> httpUrl(const QString &address);

// The web page to open in the browser for `address` (a permalink from the server, an admin
// screen built from a typed address): the address as httpUrl gives it, when the browser can
// also read a host in it. Nothing when it is no web page: a file or a program's own scheme is
// never handed to the desktop.
std::optional<QString> webPageUrl(const QString &address);

} // namespace api
