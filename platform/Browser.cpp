#include "platform/Browser.h"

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
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return;
    openWebPage(url);
}

Browser &Browser::current() {
    static RealBrowser real;
    return installed() ? *installed() : real;
}

void Browser::install(Browser *browser) {
    installed() = browser;
}

} // namespace platform
