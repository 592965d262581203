#pragma once

#include "editor/EditRecord.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The sync's memory of the edit files whose upload failed in a way that trying again would
// only repeat: the server refused the upload, the file's profile is gone, or the file's entry
// was deleted from the list. Each such failure is said once and the pass goes on with the other
// files; the file is tried again only once it has been saved again, or, when its profile was
// missing, once the profile is back. A server that does not answer at all is no such failure:
// it comes back, and the file is tried at every tick.
namespace editor {

class FailedUploads {
public:
    // The upload of the file at `path`, saved at `fileTime`, failed and was said; `profileGone`
    // when the reason was its missing profile file.
    void remember(const QString &path, qint64 fileTime, bool profileGone);

    // True when trying the file at `path`, now at `fileTime`, would only repeat a failure
    // already said: it has not been saved since, and when the profile was what was missing,
    // it still is (`profileGone`).
    bool holdsBack(const QString &path, qint64 fileTime, bool profileGone) const;

    // The file was uploaded.
    void forget(const QString &path);

    // The entry of each of `paths` was deleted: none of them is uploaded to it again, since the
    // server may give its id to a new entry. Each save of them is said as a failure instead.
    void entryDeleted(const QStringList &paths);
    bool isOfDeletedEntry(const QString &path) const;

private:
    struct Failure {
        qint64 fileTime;
        bool profileGone;
    };
    QHash<QString, Failure> m_failed;
    QSet<QString> m_ofDeletedEntries;
};

// After the entry `id` of the profile `setting` was deleted on the server: the files among
// `paths` whose record in `records` belongs to it are never uploaded to it again.
void letGoOfDeletedEntry(FailedUploads &failed, EditRecordReader &reader, const QStringList &paths,
                         const std::optional<QHash<QString, QString>> &records, const QString &id,
                         const QString &setting);

} // namespace editor
