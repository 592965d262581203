#include "api/ServerText.h"

namespace api {

bool isSafeAccessToken(const QString &token) {
    if (token.isEmpty())
        return false;
    for (const QChar c : token) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
              u == u'-' || u == u'.' || u == u'_' || u == u'~'))
            return false;
    }
    return true;
}

bool isSafeEntryId(const QString &id) {
    if (id.isEmpty())
        return false;
    for (const QChar c : id)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

} // namespace api
