#include "api/TextFiles.h"

#include "api/Utf8Text.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cstdio>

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
    return textFromUtf8(*bytes);
}

bool writeFileInPieces(const QString &path, const std::function<bool(QIODevice &)> &write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!write(file))
        return false;
    // The data may still sit in the device's buffer. commit() writes it out but renames even
    // when that write fails (a full disk, the file size limit), putting a cut file in place
    // of the old one; flushed here, a failure leaves the old file and drops the new one.
    if (!file.flush())
        return false;
    return file.commit();
}

bool writeCacheFileInPieces(const QString &path, const std::function<bool(QIODevice &)> &write) {
    QFile file(path + u".new-"_qs + QString::number(QRandomGenerator::global()->generate64(), 36));
    // A name of our own, created here: nothing else is written through it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         write(file) && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError ||
        ::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(path).constData()) != 0) {
        file.remove();
        return false;
    }
    return true;
}

bool writeFileBytes(const QString &path, const QByteArray &content) {
    return writeFileInPieces(
        path, [&content](QIODevice &file) { return file.write(content) == content.size(); });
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
