/*
 * Reads a path's modification time with stat(); a failed call or a non-regular file gives no
 * value.
 */
#include "platform/FileTimes.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

std::optional<qint64> modificationTime(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // For example, 2 s and 5 ns give 2000000005.
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + qint64(info.st_mtim.tv_nsec);
}

} // namespace platform
