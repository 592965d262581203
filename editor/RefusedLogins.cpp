/*
 * Remembers each refused profile as a SHA-256 digest of its file together with its edit files'
 * times at the refusal. holdsBack holds a login back only while both still match.
 */
#include "editor/RefusedLogins.h"

#include <QCryptographicHash>

namespace editor {

namespace {
// The file holds the password: only a digest of it is kept.
QByteArray digestOf(const QByteArray &profileFile) {
    return QCryptographicHash::hash(profileFile, QCryptographicHash::Sha256);
}
} // namespace

void RefusedLogins::remember(const QString &profile, const QByteArray &profileFile,
                             const QHash<QString, qint64> &fileTimes) {
    // A new refusal replaces the profile's earlier one.
    m_refused.insert(profile, {digestOf(profileFile), fileTimes});
}

bool RefusedLogins::holdsBack(const QString &profile, const QByteArray &profileFile,
                              const QString &path, qint64 fileTime) const {
    const auto found = m_refused.constFind(profile);
    // A different digest means the profile file has changed since, so the login is allowed.
    if (found == m_refused.constEnd() || found->profileDigest != digestOf(profileFile))
        return false;
    const auto time = found->fileTimes.constFind(path);
    // A path missing from the snapshot, such as a file added since the refusal, is not held back;
    // only an unchanged time is.
    return time != found->fileTimes.constEnd() && *time == fileTime;
}

void RefusedLogins::forget(const QString &profile) {
    m_refused.remove(profile);
}

} // namespace editor
