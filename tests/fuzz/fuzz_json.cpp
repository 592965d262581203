// The JSON reader against any bytes: it must not crash, must read what Qt's own reader reads
// (under the same rules) as the same value, and what it reads must be written and read back
// unchanged. The list reader runs on the same bytes, so the slicing of items is fuzzed too.
#include "api/EntryList.h"
#include "api/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The rules of the reader, done with Qt's parser alone: the behaviour the app had before,
// but for a leading U+FEFF of a text.
std::optional<QJsonValue> readWithQt(const QByteArray &utf8) {
    const QByteArray mark = "\xEF\xBB\xBF";
    // One byte-order mark before the whole text is no part of it; a second one is.
    qsizetype start = utf8.startsWith(mark) ? mark.size() : 0;
    while (start < utf8.size() && (utf8[start] == ' ' || utf8[start] == '\t' ||
                                   utf8[start] == '\n' || utf8[start] == '\r'))
        ++start;
    if (start == utf8.size())
        return QJsonValue(QJsonObject());
    if (utf8[start] != '{' && utf8[start] != '[')
        return std::nullopt;
    // Qt's parser drops a U+FEFF that begins a text written as it is, which the reader keeps:
    // written as an escape, Qt keeps it too. A mark behind a backslash stays as it is, so the
    // backslash does not take the escape's own backslash for the character it escapes.
    QByteArray text;
    for (qsizetype i = start; i < utf8.size();) {
        if (utf8[i] == '\\') {
            text += utf8.mid(i, 2);
            i += 2;
        } else if (utf8.mid(i, mark.size()) == mark) {
            text += "\\ufeff";
            i += mark.size();
        } else {
            text += utf8[i++];
        }
    }
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::GarbageAtEnd)
        doc = QJsonDocument::fromJson(text.left(error.offset), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (doc.isArray())
        return QJsonValue(doc.array());
    if (doc.isObject())
        return QJsonValue(doc.object());
    return std::nullopt;
}

[[noreturn]] void fail(const char *what, const QByteArray &a, const QByteArray &b) {
    std::fprintf(stderr, "%s\n  %s\n  %s\n", what, a.constData(), b.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QJsonValue> read = api::readJson(bytes);
    const std::optional<QJsonValue> qt = readWithQt(bytes);
    if (qt && !read)
        fail("Qt reads it, the reader does not", api::writeJsonUtf8(*qt), QByteArray());
    if (read && qt && api::writeJsonUtf8(*read) != api::writeJsonUtf8(*qt))
        fail("read differently from Qt", api::writeJsonUtf8(*read), api::writeJsonUtf8(*qt));
    if (read) {
        const QByteArray written = api::writeJsonUtf8(*read);
        const std::optional<QJsonValue> again = api::readJson(written);
        if (!again || api::writeJsonUtf8(*again) != written)
            fail("written text does not read back", written,
                 again ? api::writeJsonUtf8(*again) : QByteArray("(not JSON)"));
    }

    // Whatever the list reader lists, each entry's own text must read as that entry.
    const api::EntryListReply reply = api::readEntryListReply(bytes);
    if (reply.listed) {
        for (const api::EntryRow &row : reply.listed->rows) {
            const QByteArray text = reply.listed->jsonById.value(row.id);
            const std::optional<QJsonValue> entry = api::readJson(text);
            if (!entry || !entry->isObject())
                fail("an entry's text is not an object", text, QByteArray());
        }
        const QByteArray cache = api::entriesCacheText(reply.listed->rows);
        const std::optional<api::ListedEntries> back = api::readEntriesCache(cache);
        if (!back || back->rows.size() != reply.listed->rows.size())
            fail("the cache written from a list does not read back", cache, QByteArray());
        for (qsizetype i = 0; i < back->rows.size(); ++i) {
            if (back->rows.at(i).cells() != reply.listed->rows.at(i).cells())
                fail("a row changed through the cache", cache, QByteArray());
        }
    }
    return 0;
}
