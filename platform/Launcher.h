#pragma once

#include <QString>

namespace platform {

// Opens a file in an application the user chose: a desktop entry (a ".desktop" file) is
// launched through GIO with the file, any other path is started as a program with the file as
// its one argument. It returns once the application has been started and never waits for the
// editing to end. Tests install a double that records the launches.
class Launcher {
public:
    virtual ~Launcher() = default;

    // False when nothing could be started.
    virtual bool open(const QString &application, const QString &file) = 0;

    static Launcher &current();
    // Installs `launcher` (not owned); nullptr restores the real one.
    static void install(Launcher *launcher);
};

} // namespace platform
