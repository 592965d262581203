// GIO's headers name struct members "signals", which Qt defines as a keyword: they go first.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "platform/Launcher.h"

#include <QFile>
#include <QProcess>

#include <memory>

namespace platform {

namespace {

// Lets unique_ptr drop a GObject reference with g_object_unref, so every return below releases
// what it took.
template <typename T> struct GObjectDeleter {
    void operator()(T *object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

bool launchDesktopEntry(const QString &desktopFile, const QString &file) {
    // GIO takes paths in the file system's local encoding, which encodeName gives.
    const QByteArray entryPath = QFile::encodeName(desktopFile);
    const GObjectPtr<GDesktopAppInfo> info(
        g_desktop_app_info_new_from_filename(entryPath.constData()));
    // Null when the file can't be read as a desktop entry; then nothing is launched.
    if (!info)
        return false;
    const GObjectPtr<GFile> target(g_file_new_for_path(QFile::encodeName(file).constData()));
    // A one-item list on the stack, ended by its null links, needs no allocating or freeing by
    // GLib.
    GList files{target.get(), nullptr, nullptr};
    GError *error = nullptr;
    const bool started = g_app_info_launch(G_APP_INFO(info.get()), &files, nullptr, &error);
    // The error's text is unused; it is only freed, and the launch's result alone is returned.
    if (error)
        g_error_free(error);
    return started;
}

class RealLauncher final : public Launcher {
public:
    bool open(const QString &application, const QString &file) override {
        if (application.endsWith(QStringLiteral(".desktop")))
            return launchDesktopEntry(application, file);
        // Detached: the editor outlives neither a wait here nor the app's own end.
        return QProcess::startDetached(application, {file});
    }
};

// One static pointer shared by install() and current(); it starts null, so the real launcher is
// used until a double is installed.
Launcher *&installed() {
    static Launcher *launcher = nullptr;
    return launcher;
}

} // namespace

Launcher &Launcher::current() {
    static RealLauncher real;
    // An installed launcher wins; otherwise the real one, made on the first call.
    return installed() ? *installed() : real;
}

void Launcher::install(Launcher *launcher) {
    installed() = launcher;
}

} // namespace platform
