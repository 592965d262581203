#pragma once

// The JSON reader's own view of a parsed text, for the code of api/ that walks large texts
// (the list reply, the cache file) without turning them into Qt values. Everything else reads
// JSON through Json.h.

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <simdjson.h>

#include <memory>
#include <optional>
#include <string_view>

namespace api {

// A text read by the reader rules (Json.h, readJson): parsed once, with the bytes it was
// parsed from kept beside the values, so a part of it can be taken as a slice of those bytes.
class JsonDom {
public:
    // No value when the text is not JSON by the reader rules.
    static std::optional<JsonDom> read(QByteArray utf8);

    simdjson::dom::element root() const { return m_root; }
    // The bytes the values were parsed from: the text from its first "{" or "[" on, without
    // what followed the top-level value.
    QByteArrayView text() const { return m_text; }

private:
    JsonDom() = default;

    QByteArray m_bytes; // the text as given, with room for the parser's padding
    QByteArrayView m_text;
    std::unique_ptr<simdjson::dom::parser> m_parser;
    simdjson::dom::element m_root;
};

// The member `name` of an object; when the object holds the name twice the later one counts,
// as for every reader of the app. No value when `object` is not an object or lacks it.
std::optional<simdjson::dom::element> jsonMember(simdjson::dom::element object,
                                                 std::string_view name);

// jsonText (Json.h) of a parsed value.
QString jsonText(simdjson::dom::element value);
// The same text in UTF-8.
QByteArray jsonTextUtf8(simdjson::dom::element value);

QJsonValue toJsonValue(simdjson::dom::element value);

// The JSON text of each element of the array that is the member `name` of the top-level
// object of `text` (the later one when the name is there twice), as slices of `text`. `text`
// must be JSON that has been read already. No value when the member is not an array, or its
// name is written with escapes.
std::optional<QList<QByteArrayView>> memberArrayElements(QByteArrayView text,
                                                         std::string_view name);

} // namespace api
