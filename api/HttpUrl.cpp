#include "api/HttpUrl.h"

#include <QUrl>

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

std::optional<QString> webPageUrl(const QString &address) {
    const std::optional<QString> page = httpUrl(address);
    if (!page)
        return std::nullopt;
    // The browser reads the address as a QUrl: one that passes the text rule yet has no host
    // there ("http:relative" becomes host "http" with a port that is not a number) would leave
    // the desktop to guess what is meant.
    const QUrl parsed(*page, QUrl::TolerantMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return std::nullopt;
    return page;
}

} // namespace api
