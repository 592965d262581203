#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The sync's memory of the profiles whose stored user name and password the server refused.
// A server locks an account after a handful of failed logins, so a wrong password in a
// profile file must not be tried again at every tick: it is tried again only once the profile
// file has changed or one of the profile's edit files has been saved since the refusal.
namespace editor {

class RefusedLogins {
public:
    // The login with `profile` was refused while its file held `profileFile` and the profile's
    // edit files had the modification times `fileTimes` (path to time).
    void remember(const QString &profile, const QByteArray &profileFile,
                  const QHash<QString, qint64> &fileTimes);

    // True when a login with `profile` for the edit file `path`, now at `fileTime`, would only
    // repeat a refused one: the profile file is as it was and that file has not been saved
    // since.
    bool holdsBack(const QString &profile, const QByteArray &profileFile, const QString &path,
                   qint64 fileTime) const;

    // A login with `profile` succeeded.
    void forget(const QString &profile);

private:
    struct Refusal {
        QByteArray profileDigest;
        QHash<QString, qint64> fileTimes;
    };
    QHash<QString, Refusal> m_refused;
};

// A file is uploaded when it is strictly newer than its record.
inline bool isNewerThanRecord(qint64 fileTime, qint64 recorded) {
    return recorded < fileTime;
}

} // namespace editor
