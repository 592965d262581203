#pragma once

#include <QString>

namespace platform {

// Opens URLs in the user's default browser. Tests install a double that records them.
class Browser {
public:
    virtual ~Browser() = default;
    virtual void openUrl(const QString &url) = 0;

    static Browser &current();
    // Installs `browser` (not owned); nullptr restores the real one.
    static void install(Browser *browser);
};

} // namespace platform
