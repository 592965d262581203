#pragma once

#include "api/ErrorReply.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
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

// One row of the entries list. The cells the list shows and the status (the row's picture)
// are texts; the body and the permalink, which it never shows, are kept in UTF-8 as they were
// read, so thousands of long bodies are neither converted nor held at twice their size.
struct EntryRow {
    EntryRow() = default;
    // From the six cells in column order; missing cells are "".
    explicit EntryRow(const QStringList &cells);

    QString cell(int column) const; // "" outside the columns
    void setCell(int column, const QString &text);
    QStringList cells() const;

    QString id, title, date;
    QByteArray body, permalink;
    QString status;
};

QString entryListCommandLine(const QString &token, const QString &apiUrl, const QString &version,
                             const QString &blogId, const QString &limit);

// What a list of items fills in: one row per listed entry, in order, and each listed entry's
// JSON text by its id (a later entry with the same id wins). The text is the entry's own part
// of the reply or file, as it was read.
struct ListedEntries {
    QList<EntryRow> rows;
    QHash<QString, QByteArray> jsonById;
};

// A list reply read once: its status by the rules every request shares (readReply), and for a
// success its "items" listed; no list when there are no items, they are not an array, or an
// item is not an object or lacks a member a row needs.
struct EntryListReply {
    ReplyStatus status;
    std::optional<ListedEntries> listed;
};
EntryListReply readEntryListReply(const QByteArray &reply);

// The items of a cache file listed, as for a reply; no value when the file is not JSON or its
// items cannot be listed.
std::optional<ListedEntries> readEntriesCache(const QByteArray &file);

// Lists the items whose "updatable" reads "true", as the two readers above do: no value when
// an item is not an object, lacks one of the members a row needs or has an id that is not
// safe to place in a request line (ServerText.h), so a damaged or hostile reply or file
// changes nothing.
std::optional<ListedEntries> listedEntries(const QJsonValue &items);

// Writes the cache file's text (UTF-8) for these rows, top to bottom, to `device` in pieces;
// false when a write fails.
bool writeEntriesCache(QIODevice &device, const QList<EntryRow> &rows);
// The same text whole.
QByteArray entriesCacheText(const QList<EntryRow> &rows);

// The rows of the cache `cacheText` once `rows` are put into it: a row replaces the cached
// rows of its id where they stand, the other rows go on top in their order, and every other
// cached row stays. No value when `cacheText` is not a readable cache.
std::optional<QList<EntryRow>> mergedCacheRows(const QByteArray &cacheText,
                                               const QList<EntryRow> &rows);

// "<preferences>/cache", the folder of the profiles' cache files.
QString entriesCacheFolder(const QString &preferencesFolder);

// "<preferences>/cache/<profile>"; "" when the profile name cannot be a file name.
QString entriesCachePath(const QString &preferencesFolder, const QString &profile);

} // namespace api
