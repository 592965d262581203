/*
 * Reads the site's entry list, from a server reply or from a profile's cache file, into rows and
 * per-id JSON texts, and writes rows back as a cache file. Both readers parse once into a JsonDom
 * and go through listedItems, which finds "items" and the items' own text slices. It then calls
 * listed, which keeps only updatable entries and refuses the whole list when any item is damaged.
 * writeEntriesCache writes the shape those readers expect, with every item marked updatable, and
 * mergedCacheRows reads a cache and folds new rows into it.
 */
#include "api/EntryList.h"

#include "api/Json.h"
#include "api/JsonDom.h"
#include "api/ServerText.h"
#include "api/TextFiles.h"
#include "api/Utf8Text.h"

#include <QBuffer>
#include <QJsonObject>

#include <array>

namespace api {

namespace {

// The members of an entry in the order the row's columns hold them, then "updatable".
constexpr std::array<std::string_view, EntryColumnCount + 1> kItemMembers = {
    "id", "title", "date", "body", "permalink", "status", "updatable"};

// Lists the array `items` of a read text; `slices` are the items' own texts in that text,
// when they could be found.
std::optional<ListedEntries> listed(simdjson::dom::element items,
                                    const std::optional<QList<QByteArrayView>> &slices) {
    // A non-array "items" gives no list at all.
    simdjson::dom::array array;
    if (items.get_array().get(array))
        return std::nullopt;
    // The slices are used only when their count matches the array's, so slice i is item i's text;
    // otherwise every item's text is written again from its parsed value.
    const bool sliced = slices && slices->size() == qsizetype(array.size());
    ListedEntries listed;
    listed.rows.reserve(qsizetype(array.size()));
    listed.jsonById.reserve(qsizetype(array.size()));
    qsizetype index = 0;
    for (const simdjson::dom::element item : array) {
        // The position is taken before any skip, so it stays aligned with the slices even when
        // items that are not updatable are passed over.
        const qsizetype at = index++;
        simdjson::dom::object members;
        if (item.get_object().get(members))
            return std::nullopt;
        // One pass over the members; a name given twice keeps its later value.
        std::array<std::optional<simdjson::dom::element>, EntryColumnCount + 1> found;
        for (const simdjson::dom::key_value_pair member : members) {
            // The inner index covers the column members and then "updatable" at EntryColumnCount;
            // a member with any other name is ignored.
            for (int index = 0; index <= EntryColumnCount; ++index) {
                if (member.key == kItemMembers[index]) {
                    found[index] = member.value;
                    break;
                }
            }
        }
        const std::optional<simdjson::dom::element> &updatable = found[EntryColumnCount];
        // An item without "updatable" refuses the whole list, while one whose "updatable" does not
        // read as the text "true" is only left out.
        if (!updatable)
            return std::nullopt;
        if (jsonTextUtf8(*updatable) != "true")
            continue;
        std::array<simdjson::dom::element, EntryColumnCount> cells;
        // Every column member must be present in an updatable item; a single missing one refuses
        // the list.
        for (int column = 0; column < EntryColumnCount; ++column) {
            if (!found[column])
                return std::nullopt;
            cells[column] = *found[column];
        }
        EntryRow row;
        row.id = jsonText(cells[IdColumn]);
        row.title = jsonText(cells[TitleColumn]);
        row.date = jsonText(cells[DateColumn]);
        // Body and permalink stay as UTF-8 bytes, as EntryRow keeps them; the other cells become
        // QString.
        row.body = jsonTextUtf8(cells[BodyColumn]);
        row.permalink = jsonTextUtf8(cells[PermalinkColumn]);
        row.status = jsonText(cells[StatusColumn]);
        // A listed id goes into the request lines of the entry's later actions.
        if (!isSafeEntryId(row.id))
            return std::nullopt;
        // The entry's own text, as the server or the file gave it, rather than written again.
        listed.jsonById.insert(row.id, sliced ? slices->at(at).toByteArray()
                                              : writeJsonUtf8(toJsonValue(item)));
        // Rows keep the array's order and keep both rows of a repeated id, while jsonById holds
        // only the later text for that id.
        listed.rows.append(std::move(row));
    }
    return listed;
}

std::optional<ListedEntries> listedItems(const JsonDom &dom) {
    // Without an "items" member there is nothing to list.
    const std::optional<simdjson::dom::element> items = jsonMember(dom.root(), "items");
    if (!items)
        return std::nullopt;
    // memberArrayElements looks for the items' texts in the document's own text; when it finds
    // none, listed writes each item out again.
    return listed(*items, memberArrayElements(dom.text(), "items"));
}

} // namespace

EntryRow::EntryRow(const QStringList &cells) {
    for (int column = 0; column < EntryColumnCount; ++column)
        setCell(column, cells.value(column));
}

QString EntryRow::cell(int column) const {
    switch (column) {
    case IdColumn:
        return id;
    case TitleColumn:
        return title;
    case DateColumn:
        return date;
    case BodyColumn:
        // These two are turned back into text only when asked for, since the row keeps them in
        // UTF-8.
        return textFromUtf8(body);
    case PermalinkColumn:
        return textFromUtf8(permalink);
    case StatusColumn:
        return status;
    default:
        return QString();
    }
}

void EntryRow::setCell(int column, const QString &text) {
    switch (column) {
    case IdColumn:
        id = text;
        break;
    case TitleColumn:
        title = text;
        break;
    case DateColumn:
        date = text;
        break;
    case BodyColumn:
        body = text.toUtf8();
        break;
    case PermalinkColumn:
        permalink = text.toUtf8();
        break;
    case StatusColumn:
        status = text;
        break;
    default:
        break;
    }
}

QStringList EntryRow::cells() const {
    QStringList all;
    for (int column = 0; column < EntryColumnCount; ++column)
        all << cell(column);
    return all;
}

QString entryListCommandLine(const QString &token, const QString &apiUrl, const QString &version,
                             const QString &blogId, const QString &limit) {
    // The backslash before "&" keeps it part of the URL word when the line is split as a shell
    // splits it. The fields asked for are the six columns plus "updatable", which the reader
    // requires.
    return u"curl -s -H \"X-MT-Authorization: MTAuth accessToken=" + token + u"\" " + apiUrl +
           u'/' + version + u"/sites/" + blogId + u"/entries?limit=" + limit +
           u"\\&fields=title,updatable,id,status,date,body,permalink";
}

EntryListReply readEntryListReply(const QByteArray &reply) {
    // Every failure found before the reply's status is known is this plain failure, with no code.
    const ReplyStatus failure{ReplyStatus::Failure, QString()};
    if (isBlankReply(reply))
        return {failure, std::nullopt};
    const std::optional<JsonDom> dom = JsonDom::read(reply);
    if (!dom)
        return {failure, std::nullopt};
    // Only an object root can hold "error"; for any other root the status is read as if there were
    // no error member.
    const std::optional<simdjson::dom::element> error =
        dom->root().is_object() ? jsonMember(dom->root(), "error") : std::nullopt;
    const ReplyStatus status =
        replyStatusOfError(error ? toJsonValue(*error) : QJsonValue(QJsonValue::Undefined));
    // An error reply gives its status and no list; the items are read only for a success.
    if (!status.isSuccess())
        return {status, std::nullopt};
    return {status, listedItems(*dom)};
}

std::optional<ListedEntries> readEntriesCache(const QByteArray &file) {
    const std::optional<JsonDom> dom = JsonDom::read(file);
    if (!dom)
        return std::nullopt;
    return listedItems(*dom);
}

std::optional<ListedEntries> listedEntries(const QJsonValue &items) {
    // The items are wrapped in an object, written out and read as a cache file, so this path
    // shares every rule of the two readers; the slices then come from the rewritten text.
    return readEntriesCache(writeJsonUtf8(QJsonObject{{QStringLiteral("items"), items}}));
}

bool writeEntriesCache(QIODevice &device, const QList<EntryRow> &rows) {
    // Written in pieces of about this size, through one buffer: a list of thousands of long
    // entries is never held a second time as one text.
    constexpr qsizetype kPiece = 256 * 1024;
    QByteArray out;
    // Room is reserved a little above one piece for the row that carries the buffer past kPiece.
    out.reserve(kPiece + 64 * 1024);
    // A flush writes the whole buffer and empties it; a short write counts as failure.
    const auto flush = [&out, &device] {
        const bool written = device.write(out) == out.size();
        out.resize(0);
        return written;
    };
    out += "{\"totalResults\":";
    // The row count goes through appendJsonString, so three rows are written as a JSON string of
    // "3".
    appendJsonString(out, QByteArrayView(QByteArray::number(rows.size())));
    out += ",\"items\":[";
    // Writes one member as a comma (left out for a row's first member), the quoted name and a
    // colon, followed by the value through appendJsonString; the value is a QString or a UTF-8
    // view.
    const auto member = [&out](const char *name, const auto &text, bool first = false) {
        if (!first)
            out += ',';
        out += '"';
        out += name;
        out += "\":";
        appendJsonString(out, text);
    };
    bool firstRow = true;
    for (const EntryRow &row : rows) {
        if (!firstRow)
            out += ',';
        firstRow = false;
        out += '{';
        member("id", row.id, true);
        member("title", row.title);
        member("date", row.date);
        member("body", QByteArrayView(row.body));
        member("permalink", QByteArrayView(row.permalink));
        member("status", row.status);
        // Every written row is marked updatable, so the readers, which skip any other item, list
        // all of them back.
        member("updatable", QByteArrayView("true"));
        out += '}';
        // The size is checked only between rows, so a row longer than kPiece still goes out within
        // a single write.
        if (out.size() >= kPiece && !flush())
            return false;
    }
    out += "]}";
    // The closing brackets always end in a final flush, whatever the size of the last piece.
    return flush();
}

QByteArray entriesCacheText(const QList<EntryRow> &rows) {
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    // Writing through the QBuffer grows `text` in place.
    writeEntriesCache(buffer, rows);
    return text;
}

std::optional<QList<EntryRow>> mergedCacheRows(const QByteArray &cacheText,
                                               const QList<EntryRow> &rows) {
    const std::optional<ListedEntries> cached = readEntriesCache(cacheText);
    if (!cached)
        return std::nullopt;
    // New rows are merged into a copy of the cached rows, and a new row overwrites every cached
    // row with its id: a cache [A, B, A] and a new row A2 give [A2, B, A2].
    QList<EntryRow> merged = cached->rows;
    QList<EntryRow> added;
    for (const EntryRow &row : rows) {
        bool replaced = false;
        for (EntryRow &old : merged) {
            if (old.id == row.id) {
                old = row;
                replaced = true;
            }
        }
        if (!replaced)
            added << row;
    }
    // Rows whose ids were not cached go first, in their given order: a cache [B] with rows [C, D]
    // gives [C, D, B].
    return added + merged;
}

QString entriesCacheFolder(const QString &preferencesFolder) {
    return preferencesFolder + QStringLiteral("/cache");
}

QString entriesCachePath(const QString &preferencesFolder, const QString &profile) {
    // As with the profile paths, a refused name gives "" so that no file is opened.
    if (!isUsableFileName(profile))
        return QString();
    return entriesCacheFolder(preferencesFolder) + u'/' + profile;
}

} // namespace api
