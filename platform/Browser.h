#pragma once

#include <QString>

namespace platform {

// Opens web pages in the user's default browser. Tests install a double that records them.
class Browser {
public:
    virtual ~Browser() = default;

    // Opens `url`, an http or https address with its scheme and a host. The addresses come
    // from the server or are typed: the caller checks that one is a web page before it gets
    // here, and nothing is checked again.
    virtual void openWebPage(const QString &url) = 0;

    static Browser &current();
    // Installs `browser` (not owned); nullptr restores the real one.
    static void install(Browser *browser);
};

} // namespace platform
