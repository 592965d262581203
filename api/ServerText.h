#pragma once

#include <QString>

// Text that comes from the server (an access token, an entry id) and is then placed in a
// request line. A line is split into words by shell rules, so such text must not be able to
// close a quote, start an option or add a word: it goes into a line only when it passes here.
namespace api {

// Non-empty, and only ASCII letters, digits and "-._~" (the unreserved characters of a URL):
// no quote, blank, backslash or "$" that could change the line's words.
bool isSafeAccessToken(const QString &token);

// Non-empty, and only ASCII digits, as every entry id a server gives.
bool isSafeEntryId(const QString &id);

} // namespace api
