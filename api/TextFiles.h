#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

#include <optional>

// Whole-file reads and writes of the app's own files.
namespace api {

// The file's whole content as UTF-8 text; no value when it cannot be read.
std::optional<QString> readTextFile(const QString &path);

// The file's whole content as bytes; no value when it cannot be read.
std::optional<QByteArray> readFileBytes(const QString &path);

// Replaces the file's content with `text` in UTF-8, with no line end added. The new content
// is written beside the file and renamed over it, so a crash mid-write leaves the old file.
// The file is readable by its owner only. False when it could not be written.
bool writeTextFile(const QString &path, const QString &text);
// The same for content that is already UTF-8.
bool writeFileBytes(const QString &path, const QByteArray &content);
// The same for content that `write` writes to the device in pieces, so a large file is
// never held whole in memory; `write` gives false when it fails, and the old file stays.
bool writeFileInPieces(const QString &path, const std::function<bool(QIODevice &)> &write);

// The same for a file that only spares work (the entries cache): written beside the file and
// renamed over it, so a process that dies mid-write still leaves the old file whole, but not
// forced to the disk before the rename. That wait (tens of milliseconds for a large list) is
// what a lost cache would cost anyway: one fetch.
bool writeCacheFileInPieces(const QString &path, const std::function<bool(QIODevice &)> &write);

// True when `name` can be used as a file name inside one of the app's folders: not empty, no
// "/", no NUL, not starting with ".".
bool isUsableFileName(const QString &name);

} // namespace api
