#pragma once

#include <QHash>
#include <QString>

#include <optional>

// What the app keeps, for the run, about each file handed to the external editor, stored as
// JSON text under the file's path.
namespace editor {

struct EditRecord {
    // The file's modification time when it was handed over or last uploaded, in nanoseconds
    // since 1970-01-01 UTC: the file system's full resolution, so a save within the same
    // second as the last upload still reads as newer.
    qint64 modify = 0;
    QString cmd;     // the upload request with its placeholders
    QString id;      // the entry's id on the server; "0" until a new entry is first uploaded
    QString setting; // the connection profile it is uploaded with
};

// The record's compact JSON text. "modify" is written as decimal text when the record is made
// and as a JSON number once it has been uploaded; readEditRecord takes either.
QString editRecordText(const EditRecord &record, bool modifyAsNumber);

// No value when the text is not a JSON object holding the four members, or when "modify" is
// not a whole decimal number.
std::optional<EditRecord> readEditRecord(const QString &text);

// Reads each file's record once for as long as its text stays the same. The sync looks at
// every record at every tick, while a record's text changes only when its file is uploaded;
// reading them all again each time would cost far more than the file times it compares.
class EditRecordReader {
public:
    // readEditRecord(text), from what was read before when `path` last had this same text.
    std::optional<EditRecord> read(const QString &path, const QString &text);

private:
    struct Read {
        QString text;
        std::optional<EditRecord> record;
    };
    QHash<QString, Read> m_read;
};

// The record after a successful upload of the file as it stood at `fileTime`: the server's id,
// and for a new entry the create request turned into the update request of `newId`.
EditRecord uploadedRecord(const EditRecord &record, const QString &newId, qint64 fileTime);

} // namespace editor
