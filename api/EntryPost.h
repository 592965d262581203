#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Creating and updating an entry.
namespace api {

// The entry JSON for a title, a body and the status menu's item (no "status" member for an
// index outside the menu), escaped for its place between double quotes on the request line.
QString entryData(const QString &title, const QString &body, int statusIndex);

// The create request (`entryId` "0") or the update request of entry `entryId`.
QString entryCommandLine(const QString &token, const QString &data, const QString &apiUrl,
                         const QString &version, const QString &blogId, const QString &entryId);

// The six cells of the entries list row for an entry reply (id, title, date, body, permalink,
// status); no value when the reply lacks one of them.
std::optional<QStringList> entryRowFromReply(const QJsonValue &reply);

} // namespace api
