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

bool ensurePrivateFolder(const QString &path) {
    QFileInfo info(path);
    if (info.isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    // The profiles hold passwords in plain text, as their format requires: keep the folder
    // to its owner.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
}

} // namespace platform
