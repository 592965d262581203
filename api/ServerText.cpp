#include "api/ServerText.h"

#include <algorithm>

namespace api {

namespace {

// QChar::isDigit() and isLetter() also accept other scripts' digits and letters; only ASCII
// is known to mean nothing to the line splitter.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

bool isSafeAccessToken(const QString &token) {
    return !token.isEmpty() && std::all_of(token.begin(), token.end(), [](QChar c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || c == u'-' || c == u'.' || c == u'_' ||
               c == u'~';
    });
}

bool isSafeEntryId(const QString &id) {
    return !id.isEmpty() && std::all_of(id.begin(), id.end(), isAsciiDigit);
}

} // namespace api
