/*
 * Turns edit records into compact JSON text and back, and caches what was read. editRecordText
 * fills one object with the four members and readEditRecord takes them out again;
 * EditRecordReader::read puts a per-path cache in front of readEditRecord and parses again only
 * when a path's text differs from the last text seen for it. uploadedRecord gives the record to
 * store after an upload.
 */
#include "editor/EditRecord.h"

#include "api/CommandTemplate.h"
#include "api/Json.h"

#include <QJsonObject>

namespace editor {

QString editRecordText(const EditRecord &record, bool modifyAsNumber) {
    QJsonObject object;
    // Either form is read back through toLongLong in readEditRecord. For example, modify
    // 1700000000123456789 is written as the string "1700000000123456789" when it is not a number.
    object.insert(QStringLiteral("modify"), modifyAsNumber
                                                ? QJsonValue(record.modify)
                                                : QJsonValue(QString::number(record.modify)));
    object.insert(QStringLiteral("cmd"), record.cmd);
    object.insert(QStringLiteral("id"), record.id);
    object.insert(QStringLiteral("setting"), record.setting);
    return api::writeJson(object);
}

std::optional<EditRecord> readEditRecord(const QString &text) {
    const std::optional<QJsonValue> json = api::readJson(text);
    if (!json || !json->isObject())
        return std::nullopt;
    const auto member = [&json](const char *name) {
        return api::memberText(*json, QString::fromLatin1(name));
    };
    const std::optional<QString> modify = member("modify");
    const std::optional<QString> cmd = member("cmd");
    const std::optional<QString> id = member("id");
    const std::optional<QString> setting = member("setting");
    // A single missing member rejects the whole record.
    if (!modify || !cmd || !id || !setting)
        return std::nullopt;
    bool ok = false;
    // The conversion needs the whole text to be a decimal integer: "12a", "1.5" and "" all fail
    // here and give no record.
    const qint64 time = modify->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return EditRecord{time, *cmd, *id, *setting};
}

std::optional<EditRecord> EditRecordReader::read(const QString &path, const QString &text) {
    const auto found = m_read.constFind(path);
    // The cache is hit only when the text is exactly the same; any other text for the path is
    // parsed again and replaces the entry.
    if (found != m_read.constEnd() && found->text == text)
        return found->record;
    const std::optional<EditRecord> record = readEditRecord(text);
    // A failed parse is cached too, as no value, so a malformed text is not parsed again at each
    // tick.
    m_read.insert(path, {text, record});
    return record;
}

EditRecord uploadedRecord(const EditRecord &record, const QString &newId, qint64 fileTime) {
    EditRecord uploaded = record;
    // Only a new entry (id "0") gets its command extended with the new id. The test reads the
    // original record, so setting uploaded.id below cannot affect it.
    if (record.id == u"0")
        uploaded.cmd = api::extendedCommandTemplate(record.cmd, newId);
    uploaded.modify = fileTime;
    uploaded.id = newId;
    return uploaded;
}

} // namespace editor
