#pragma once

#include <QString>

#include <optional>

namespace platform {

// The file's last modification time in nanoseconds since 1970-01-01 UTC, as finely as the file
// system keeps it; no value when there is no such file.
std::optional<qint64> modificationTime(const QString &path);

} // namespace platform
