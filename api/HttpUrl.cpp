#include "api/HttpUrl.h"

namespace api {

std::optional<QString> httpUrl(const QString &address) {
    const QString url = address.contains(u"://") ? address : QStringLiteral("http://") + address;
    const qsizetype separator = url.indexOf(u"://");
    const QString scheme = url.left(separator).toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    // An empty API URL field leaves the line's URL as "/VERSION/...": no host.
    const QStringView rest = QStringView(url).mid(separator + 3);
    if (rest.isEmpty() || rest.front() == u'/' || rest.front() == u'?' || rest.front() == u'#')
        return std::nullopt;
    return url;
}

} // namespace api
