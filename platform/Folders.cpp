#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

const QString kAppFolder = QStringLiteral("com.quorvane.tessaline");
QString &resourcesOverride() {
    static QString folder;
    return folder;
}
} // namespace

QString preferencesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           kAppFolder;
}

QString editFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Cleanup At Startup/") + kAppFolder;
}

QString resourcesFolder() {
    if (!resourcesOverride().isEmpty())
        return resourcesOverride();
    QDir dir(QCoreApplication::applicationDirPath());
    if (!dir.cdUp() || !dir.cd(QStringLiteral("Resources")))
        return QString();
    return dir.absolutePath();
}

void setResourcesFolderOverride(const QString &folder) {
    resourcesOverride() = folder;
}

namespace {

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool isAtOrUnder(const QString &path, const QString &folder) {
    return path == folder || path.startsWith(folder + u'/');
}

// The app's own folder that `path` lies in (the preferences folder or the edit folder), or ""
// when it lies in neither.
QString ownRootOf(const QString &path) {
    for (const QString &root : {preferencesFolder(), editFolder()}) {
        const QString clean = QDir::cleanPath(root);
        if (isAtOrUnder(path, clean))
            return clean;
    }
    return QString();
}

} // namespace

bool ensurePrivateFolder(const QString &path) {
    // The profiles hold passwords in plain text, as their format requires, and the edit files
    // hold unsent entries: every folder of the app's own is kept to its owner, whether it is
    // made now or was found (a folder left readable by others would stay so for good). Levels
    // made here on the way down get the same mode; levels above the app's own that exist
    // already (~/.config, ~/.cache) are the user's and are left as they are.
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    const QString ownRoot = ownRootOf(target);
    const QString own = ownRoot.isEmpty() ? target : ownRoot;

    QString level;
    for (const QString &name : target.split(u'/', Qt::SkipEmptyParts)) {
        level += u'/' + name;
        const QFileInfo info(level);
        if (info.exists() && !info.isDir())
            return false;
        const bool made = !info.exists() && QDir().mkdir(level, kOwnerOnly);
        if (!made && !QFileInfo(level).isDir())
            return false;
        // The mode given to mkdir is narrowed by the umask; set it exactly.
        if ((made || isAtOrUnder(level, own)) && !QFile::setPermissions(level, kOwnerOnly))
            return false;
    }
    return true;
}

} // namespace platform
