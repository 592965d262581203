#pragma once

#include <QString>

namespace platform {

// Opens web pages in the user's default browser. Tests install a double that records them.
class Browser {
public:
    virtual ~Browser() = default;

    // Opens `url` when it is an http or https address, one typed without a scheme taken as
    // http, as the API URL is (api::httpUrl). The addresses come from the server or are typed,
    // and anything else (a file, a program's own scheme) is not a page to show: it is ignored.
    void openUrl(const QString &url);

    static Browser &current();
    // Installs `browser` (not owned); nullptr restores the real one.
    static void install(Browser *browser);

protected:
    // `url` is an http or https address with its scheme.
    virtual void openWebPage(const QString &url) = 0;
};

} // namespace platform
