#include "api/TextFiles.h"

#include <QFile>
#include <QSaveFile>

namespace api {

std::optional<QString> readTextFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

bool writeTextFile(const QString &path, const QString &text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray data = text.toUtf8();
    if (file.write(data) != data.size())
        return false;
    // The data may still sit in the device's buffer. commit() writes it out but renames even
    // when that write fails (a full disk, the file size limit), putting a cut file in place
    // of the old one; flushed here, a failure leaves the old file and drops the new one.
    if (!file.flush())
        return false;
    return file.commit();
}

bool isUsableFileName(const QString &name) {
    // A profile name becomes a file name: "/" or ".." would place it outside its folder.
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') &&
           !name.contains(QChar(u'\0'));
}

} // namespace api
