#pragma once

#include <QString>

// The upload request of an externally edited entry, kept as a request line with two
// placeholders that are filled at each upload: the access token of that upload's login and the
// entry JSON read from the file.
namespace api {

inline const QString AccessTokenPlaceholder = QStringLiteral("<AccessToken>");
inline const QString JsonPlaceholder = QStringLiteral("<JSON>");

// The create request (`entryId` "0") or the update request of entry `entryId`.
QString commandTemplate(const QString &apiUrl, const QString &version, const QString &blogId,
                        const QString &entryId);

// A create request turned into the update request of the entry it created. The method field
// follows the URL here, unlike in commandTemplate's update form; the server sees the same.
QString extendedCommandTemplate(const QString &createTemplate, const QString &newId);

// The request line: the first token placeholder replaced by `token`, then the first JSON
// placeholder by `entryData`. The token goes in first, so text in the entry never meets the
// token's placeholder.
QString filledCommandTemplate(const QString &commandTemplate, const QString &token,
                              const QString &entryData);

} // namespace api
