#include "api/EntryList.h"

#include "api/Json.h"
#include "api/ServerText.h"
#include "api/TextFiles.h"

#include <QJsonArray>
#include <QJsonObject>

namespace api {

namespace {
// The members of an entry in the order the row's columns hold them.
const QStringList kRowMembers = {QStringLiteral("id"),        QStringLiteral("title"),
                                 QStringLiteral("date"),      QStringLiteral("body"),
                                 QStringLiteral("permalink"), QStringLiteral("status")};
} // namespace

QString entryListCommandLine(const QString &token, const QString &apiUrl, const QString &version,
                             const QString &blogId, const QString &limit) {
    return u"curl -s -H \"X-MT-Authorization: MTAuth accessToken=" + token + u"\" " + apiUrl +
           u'/' + version + u"/sites/" + blogId + u"/entries?limit=" + limit +
           u"\\&fields=title,updatable,id,status,date,body,permalink";
}

std::optional<QJsonValue> entryItems(const QJsonValue &reply) {
    const QJsonValue items = reply.toObject().value(QStringLiteral("items"));
    if (!items.isArray())
        return std::nullopt;
    return items;
}

std::optional<ListedEntries> listedEntries(const QJsonValue &items) {
    if (!items.isArray())
        return std::nullopt;
    ListedEntries listed;
    for (const QJsonValue &item : items.toArray()) {
        if (!item.isObject())
            return std::nullopt;
        const std::optional<QString> updatable = memberText(item, QStringLiteral("updatable"));
        if (!updatable)
            return std::nullopt;
        if (*updatable != u"true")
            continue;
        QStringList cells;
        for (const QString &member : kRowMembers) {
            const std::optional<QString> text = memberText(item, member);
            if (!text)
                return std::nullopt;
            cells << *text;
        }
        // A listed id goes into the request lines of the entry's later actions.
        if (!isSafeEntryId(cells.at(IdColumn)))
            return std::nullopt;
        listed.jsonById.insert(cells.at(IdColumn), writeJson(item));
        listed.rows << cells;
    }
    return listed;
}

QString entriesCacheText(const QList<QStringList> &rows) {
    QJsonArray items;
    for (const QStringList &cells : rows) {
        QJsonObject item;
        for (int column = 0; column < EntryColumnCount; ++column)
            item.insert(kRowMembers.at(column), cells.value(column));
        item.insert(QStringLiteral("updatable"), QStringLiteral("true"));
        items.append(item);
    }
    QJsonObject cache;
    cache.insert(QStringLiteral("totalResults"), QString::number(rows.size()));
    cache.insert(QStringLiteral("items"), items);
    return writeJson(cache);
}

std::optional<QString> mergedEntriesCacheText(const QString &cacheText,
                                              const QList<QStringList> &rows) {
    const std::optional<QJsonValue> cache = readJson(cacheText);
    const std::optional<QJsonValue> items = cache ? entryItems(*cache) : std::nullopt;
    const std::optional<ListedEntries> cached = items ? listedEntries(*items) : std::nullopt;
    if (!cached)
        return std::nullopt;
    QList<QStringList> merged = cached->rows;
    QList<QStringList> added;
    for (const QStringList &row : rows) {
        bool replaced = false;
        for (QStringList &old : merged) {
            if (old.at(IdColumn) == row.at(IdColumn)) {
                old = row;
                replaced = true;
            }
        }
        if (!replaced)
            added << row;
    }
    return entriesCacheText(added + merged);
}

QString entriesCacheFolder(const QString &preferencesFolder) {
    return preferencesFolder + QStringLiteral("/cache");
}

QString entriesCachePath(const QString &preferencesFolder, const QString &profile) {
    if (!isUsableFileName(profile))
        return QString();
    return entriesCacheFolder(preferencesFolder) + u'/' + profile;
}

} // namespace api
