/*
 * Keeps two memories keyed by path: the last said failure, with its file time and profile state,
 * and the files of deleted entries. letGoOfDeletedEntry finds the files whose records match a
 * deleted entry and marks them.
 */
#include "editor/FailedUploads.h"

namespace editor {

void FailedUploads::remember(const QString &path, qint64 fileTime, bool profileGone) {
    // insert replaces any earlier failure for the path, so only the latest file time counts.
    m_failed.insert(path, {fileTime, profileGone});
}

bool FailedUploads::holdsBack(const QString &path, qint64 fileTime, bool profileGone) const {
    const auto found = m_failed.constFind(path);
    // For example, if time 5 was remembered with profileGone true: (5, true) is held back, (5,
    // false) is not, and (6, true) is not.
    return found != m_failed.constEnd() && found->fileTime == fileTime &&
           (!found->profileGone || profileGone);
}

void FailedUploads::forget(const QString &path) {
    m_failed.remove(path);
}

// Marks are only ever added. forget clears m_failed alone and leaves them in place.
void FailedUploads::entryDeleted(const QStringList &paths) {
    for (const QString &path : paths)
        m_ofDeletedEntries.insert(path);
}

bool FailedUploads::isOfDeletedEntry(const QString &path) const {
    return m_ofDeletedEntries.contains(path);
}

void letGoOfDeletedEntry(FailedUploads &failed, EditRecordReader &reader, const QStringList &paths,
                         const std::optional<QHash<QString, QString>> &records, const QString &id,
                         const QString &setting) {
    // Without records nothing can be matched, so nothing is marked.
    if (!records)
        return;
    // The same files "Open" finds for that entry: its id under that profile.
    QStringList ofEntry;
    for (const QString &path : paths) {
        // A path with no entry in records is read with empty text. A match needs both the id and
        // the profile to be equal.
        const std::optional<EditRecord> record = reader.read(path, records->value(path));
        if (record && record->id == id && record->setting == setting)
            ofEntry.append(path);
    }
    failed.entryDeleted(ofEntry);
}

} // namespace editor
