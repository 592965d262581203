#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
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
    // made now or was found (a folder left readable by others would stay so for good). So
    // `path` itself is made 0700 always, and so is every level made here on the way down and,
    // when `path` lies in the preferences folder or the edit folder, every level from that
    // folder down. Other levels that exist already are left as they are: the user's ~/.config
    // and ~/.cache, and "Cleanup At Startup" unless it is `path` itself, as it is when the
    // hand-off asks for it.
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

void keepFoundFoldersPrivate() {
    const auto keepPrivate = [](const QString &folder, bool withEveryFolderInside) {
        if (!QFileInfo(folder).isDir())
            return;
        QFile::setPermissions(folder, kOwnerOnly);
        if (!withEveryFolderInside)
            return;
        // A link leads out of the app's folders, to something that is not the app's to change.
        QDirIterator inside(folder,
                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                            QDirIterator::Subdirectories);
        while (inside.hasNext())
            QFile::setPermissions(inside.next(), kOwnerOnly);
    };
    keepPrivate(preferencesFolder(), true);
    // The hand-off makes the edit folder's parent as well as the edit folder.
    keepPrivate(QFileInfo(editFolder()).path(), false);
    keepPrivate(editFolder(), true);
}

} // namespace platform
