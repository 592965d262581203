#include "platform/Browser.h"

#include "api/HttpUrl.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {

class RealBrowser final : public Browser {
protected:
    void openWebPage(const QString &url) override {
        QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
    }
};

Browser *&installed() {
    static Browser *browser = nullptr;
    return browser;
}

} // namespace

void Browser::openUrl(const QString &url) {
    const std::optional<QString> page = api::httpUrl(url);
    if (!page)
        return;
    const QUrl parsed(*page, QUrl::TolerantMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return;
    openWebPage(*page);
}

Browser &Browser::current() {
    static RealBrowser real;
    return installed() ? *installed() : real;
}

void Browser::install(Browser *browser) {
    installed() = browser;
}

} // namespace platform
