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

} // namespace api
