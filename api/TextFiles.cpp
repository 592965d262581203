#include "api/TextFiles.h"

#include <QFile>
#include <QSaveFile>

namespace api {

std::optional<QByteArray> readFileBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QString> readTextFile(const QString &path) {
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

bool writeFileBytes(const QString &path, const QByteArray &content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(content) != content.size())
        return false;
    return file.commit();
}

bool writeTextFile(const QString &path, const QString &text) {
    return writeFileBytes(path, text.toUtf8());
}

bool isUsableFileName(const QString &name) {
    // A profile name becomes a file name: "/" or ".." would place it outside its folder.
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') &&
           !name.contains(QChar(u'\0'));
}

} // namespace api
