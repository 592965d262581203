/*
 * Browser::current() answers the installed double when one is set, else a function-local real
 * browser that hands each address to the desktop.
 */
#include "platform/Browser.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {

class RealBrowser final : public Browser {
public:
    void openWebPage(const QString &url) override {
        // TolerantMode lets QUrl correct small slips such as unencoded spaces rather than reject
        // the address.
        QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
    }
};

Browser *&installed() {
    static Browser *browser = nullptr;
    return browser;
}

} // namespace

Browser &Browser::current() {
    static RealBrowser real;
    return installed() ? *installed() : real;
}

void Browser::install(Browser *browser) {
    installed() = browser;
}

} // namespace platform
