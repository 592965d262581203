#pragma once

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The site's entries: the list request, reading its items, and the cache file of a profile.
namespace api {

// The six cells of a row of the entries list, in column order.
enum EntryColumn { IdColumn, TitleColumn, DateColumn, BodyColumn, PermalinkColumn, StatusColumn };
constexpr int EntryColumnCount = 6;

QString entryListCommandLine(const QString &token, const QString &apiUrl, const QString &version,
                             const QString &blogId, const QString &limit);

// What a list of items fills in: one row of six cells per listed entry, in order, and each
// listed entry's compact JSON text by its id (a later entry with the same id wins).
struct ListedEntries {
    QList<QStringList> rows;
    QHash<QString, QString> jsonById;
};

// The "items" of a list reply or a cache file; no value when there is none or it is not an
// array.
std::optional<QJsonValue> entryItems(const QJsonValue &reply);

// Lists the items whose "updatable" reads "true". No value when an item is not an object,
// lacks one of the members a row needs or has an id that is not safe to place in a request
// line (ServerText.h), so a damaged or hostile reply or file changes nothing.
std::optional<ListedEntries> listedEntries(const QJsonValue &items);

// The cache file's text for these rows, top to bottom.
QString entriesCacheText(const QList<QStringList> &rows);

// The cache file's text once `rows` are put into the cache `cacheText`: a row replaces the
// cached rows of its id where they stand, the other rows go on top in their order, and every
// other cached row stays. No value when `cacheText` is not a readable cache.
std::optional<QString> mergedEntriesCacheText(const QString &cacheText,
                                              const QList<QStringList> &rows);

// "<preferences>/cache", the folder of the profiles' cache files.
QString entriesCacheFolder(const QString &preferencesFolder);

// "<preferences>/cache/<profile>"; "" when the profile name cannot be a file name.
QString entriesCachePath(const QString &preferencesFolder, const QString &profile);

} // namespace api
