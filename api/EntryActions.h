#pragma once

#include <QString>

// Publishing, unpublishing and deleting one entry, by method override on its URL.
namespace api {

// The status change of entry `entryId` to `status` ("Publish" or "Draft"): the entry field
// holds an object with "status" alone.
QString statusChangeCommandLine(const QString &token, const QString &status, const QString &apiUrl,
                                const QString &version, const QString &blogId,
                                const QString &entryId);

// The deletion of entry `entryId`.
QString deleteCommandLine(const QString &token, const QString &apiUrl, const QString &version,
                          const QString &blogId, const QString &entryId);

} // namespace api
