#include "api/Json.h"

#include "api/JsonDom.h"
#include "api/Utf8Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <array>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace api {

namespace {

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Past the string that starts at `p` (its opening quote); `end` when it is not closed.
const char *skipString(const char *p, const char *end) {
    ++p;
    for (;;) {
        const auto *quote = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
        if (!quote)
            return end;
        const char *before = quote;
        while (before > p && before[-1] == '\\')
            --before;
        p = quote + 1;
        // An even number of backslashes before the quote escape each other, not the quote.
        if ((quote - before) % 2 == 0)
            return p;
    }
}

// Past the value that starts at `p`; `end` when it does not end. The text is taken to be JSON
// up to that point: only strings and brackets are followed, nothing is checked.
const char *skipValue(const char *p, const char *end) {
    if (p >= end)
        return end;
    if (*p == '"')
        return skipString(p, end);
    if (*p != '{' && *p != '[') {
        while (p < end && *p != ',' && *p != '}' && *p != ']' && !isJsonSpace(*p))
            ++p;
        return p;
    }
    int depth = 0;
    while (p < end) {
        switch (*p) {
        case '"':
            p = skipString(p, end);
            continue;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            if (--depth == 0)
                return p + 1;
            break;
        default:
            break;
        }
        ++p;
    }
    return end;
}

const char *skipSpace(const char *p, const char *end) {
    while (p < end && isJsonSpace(*p))
        ++p;
    return p;
}

// Where the value of a whole text may begin. Some servers and editors put a byte-order mark
// before the JSON, which RFC 8259 lets a reader ignore: one U+FEFF at the very start is
// skipped, before the white space. A second one, or one after white space, is text, and the
// text is then no JSON.
const char *skipLeadingSpace(const char *p, const char *end) {
    return skipSpace(afterByteOrderMark(QByteArrayView(p, end)).data(), end);
}

QString numberText(double v, std::optional<qint64> whole) {
    // Ids and counts are whole numbers and must read as plain digits ("12", not "12.0" or
    // "1.2e+01"); a whole number kept as a 64-bit integer stays exact.
    if (!std::isfinite(v))
        return QString();
    if (whole)
        return QString::number(*whole);
    if (v == std::trunc(v) && std::fabs(v) < 9.2e18)
        return QString::number(qint64(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString numberText(const QJsonValue &value) {
    const double v = value.toDouble();
    if (v == std::trunc(v) && std::fabs(v) < 9.2e18)
        return numberText(v, value.toInteger(static_cast<qint64>(v)));
    return numberText(v, std::nullopt);
}

// The reader rules in front of simdjson: blank text (a leading byte-order mark aside) reads
// as an empty object, the top level must be an object or an array, and text after the
// top-level value is ignored.
std::optional<QByteArrayView> topLevelText(QByteArrayView text, bool *blank) {
    const char *begin = text.data();
    const char *end = begin + text.size();
    const char *first = skipLeadingSpace(begin, end);
    *blank = first == end;
    if (*blank || (*first != '{' && *first != '['))
        return std::nullopt;
    return QByteArrayView(first, end - first);
}

QByteArray writtenUtf8(const QJsonValue &value);

// What Qt's own reader makes of a text simdjson refused, written again as plain JSON: it
// takes a few texts simdjson does not (a raw control character, an unknown or lone surrogate
// escape in a string), which the app read before it used simdjson.
std::optional<QByteArray> rewrittenByQt(QByteArrayView text) {
    QJsonParseError error;
    // Qt's reader drops a U+FEFF that begins a text when it stands there as it is, not when
    // it is written as an escape. Outside a text the two are refused alike. A mark right
    // after a backslash is left as it stands (a backslash and the byte after it are copied
    // together): written as an escape there, the backslash before it would escape the
    // escape's own backslash, and a text that is no JSON would read as one.
    QByteArray bytes;
    bytes.reserve(text.size());
    const char *p = text.data();
    const char *end = p + text.size();
    const char *run = p;
    while (p < end) {
        if (*p == '\\') {
            p += end - p < 2 ? 1 : 2;
        } else if (QByteArrayView(p, end).startsWith(kUtf8ByteOrderMark)) {
            bytes.append(run, p - run);
            bytes += "\\ufeff";
            p += kUtf8ByteOrderMarkLength;
            run = p;
        } else {
            ++p;
        }
    }
    bytes.append(run, end - run);
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::GarbageAtEnd)
        doc = QJsonDocument::fromJson(bytes.left(error.offset), &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return std::nullopt;
    // The app's own writer, which gives every text a UTF-8 form (Qt's writes a lone surrogate
    // as bytes that are no UTF-8).
    return writtenUtf8(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
}

bool needsUnicodeEscape(char32_t c) {
    return c <= 0x1F || c == 0x7F || c == 0xAD || (c >= 0x600 && c <= 0x604) || c == 0x70F ||
           (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x200C && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202F) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF0 && c <= 0xFFFF);
}

// Writes "\uXXXX" for `c` at `o`; gives the end.
char *writeUnicodeEscape(char *o, char32_t c) {
    static const char hex[] = "0123456789abcdef";
    const char escape[6] = {
        '\\', 'u', hex[(c >> 12) & 0xF], hex[(c >> 8) & 0xF], hex[(c >> 4) & 0xF], hex[c & 0xF]};
    std::memcpy(o, escape, 6);
    return o + 6;
}

// The UTF-8 lead bytes of the characters above U+007F that are written as "\u" escapes.
bool mayStartEscapedCharacter(unsigned char b) {
    return b == 0xC2 || b == 0xD8 || b == 0xDC || b == 0xE1 || b == 0xE2 || b == 0xEF;
}

// UTF-8 of a text; a lone surrogate, which has no UTF-8 form, becomes U+FFFD.
QByteArray utf8Of(const QString &text) {
    const auto lone = [&text](qsizetype i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate())
            return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
        return c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate());
    };
    QString fixed;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSurrogate() && lone(i)) {
            if (fixed.isNull())
                fixed = text;
            fixed[i] = QChar::ReplacementCharacter;
        }
    }
    return fixed.isNull() ? text.toUtf8() : fixed.toUtf8();
}

void appendValue(QByteArray &out, const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double: {
        const double v = value.toDouble();
        if (!std::isfinite(v)) {
            out += "null";
        } else if (v == std::trunc(v) && std::fabs(v) >= 9.2e18) {
            // Digits this long are no 64-bit integer, which JSON readers (ours too) may refuse
            // as a number; the exponent form reads back as the same value.
            out += QByteArray::number(v, 'e', QLocale::FloatingPointShortest);
        } else {
            out += numberText(value).toLatin1();
        }
        break;
    }
    case QJsonValue::String:
        appendJsonString(out, value.toString());
        break;
    case QJsonValue::Array: {
        out += '[';
        bool first = true;
        for (const QJsonValue &item : value.toArray()) {
            if (!first)
                out += ',';
            first = false;
            appendValue(out, item);
        }
        out += ']';
        break;
    }
    case QJsonValue::Object: {
        out += '{';
        const QJsonObject object = value.toObject();
        bool first = true;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            appendJsonString(out, it.key());
            out += ':';
            appendValue(out, it.value());
        }
        out += '}';
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        break;
    }
}

QByteArray writtenUtf8(const QJsonValue &value) {
    QByteArray out;
    appendValue(out, value);
    return out;
}

std::string_view viewOf(simdjson::dom::element value) {
    std::string_view text;
    return value.get_string().get(text) ? std::string_view() : text;
}

} // namespace

std::optional<JsonDom> JsonDom::read(QByteArray utf8) {
    JsonDom dom;
    // Parses `part` of dom.m_bytes (given as offsets, the bytes may move when they grow).
    const auto parse = [&dom](qsizetype from, qsizetype to) {
        // simdjson reads up to SIMDJSON_PADDING bytes past the text: let the array have them
        // rather than copying the text into a padded buffer.
        const auto padding = qsizetype(simdjson::SIMDJSON_PADDING);
        if (dom.m_bytes.capacity() - dom.m_bytes.size() < padding)
            dom.m_bytes.reserve(dom.m_bytes.size() + padding);
        const char *data = dom.m_bytes.constData() + from;
        dom.m_parser = std::make_unique<simdjson::dom::parser>();
        if (dom.m_parser->parse(data, size_t(to - from), false).get(dom.m_root))
            return false;
        dom.m_text = QByteArrayView(data, to - from);
        return true;
    };

    bool blank = false;
    std::optional<QByteArrayView> text = topLevelText(utf8, &blank);
    if (blank) {
        dom.m_bytes = QByteArrayLiteral("{}");
        if (parse(0, 2))
            return dom;
        return std::nullopt;
    }
    if (!text)
        return std::nullopt;
    const qsizetype from = text->data() - utf8.constData();
    dom.m_bytes = std::move(utf8);
    if (parse(from, dom.m_bytes.size()))
        return dom;
    // A server may add a notice after the reply; the value before it stands on its own.
    const char *start = dom.m_bytes.constData() + from;
    const char *end = dom.m_bytes.constData() + dom.m_bytes.size();
    const qsizetype to = skipValue(start, end) - dom.m_bytes.constData();
    if (to < dom.m_bytes.size() && parse(from, to))
        return dom;
    std::optional<QByteArray> rewritten = rewrittenByQt(QByteArrayView(dom.m_bytes).sliced(from));
    if (!rewritten)
        return std::nullopt;
    dom.m_bytes = std::move(*rewritten);
    if (parse(0, dom.m_bytes.size()))
        return dom;
    return std::nullopt;
}

std::optional<simdjson::dom::element> jsonMember(simdjson::dom::element object,
                                                 std::string_view name) {
    simdjson::dom::object members;
    if (object.get_object().get(members))
        return std::nullopt;
    std::optional<simdjson::dom::element> found;
    for (const simdjson::dom::key_value_pair member : members) {
        if (member.key == name)
            found = member.value;
    }
    return found;
}

QString jsonText(simdjson::dom::element value) {
    switch (value.type()) {
    case simdjson::dom::element_type::STRING: {
        const std::string_view text = viewOf(value);
        return textFromUtf8(QByteArrayView(text.data(), qsizetype(text.size())));
    }
    case simdjson::dom::element_type::INT64: {
        const int64_t whole = value.get_int64().value_unsafe();
        return numberText(double(whole), qint64(whole));
    }
    case simdjson::dom::element_type::UINT64:
        return numberText(double(value.get_uint64().value_unsafe()), std::nullopt);
    case simdjson::dom::element_type::DOUBLE:
        return numberText(value.get_double().value_unsafe(), std::nullopt);
    case simdjson::dom::element_type::BOOL:
        return value.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    case simdjson::dom::element_type::ARRAY:
    case simdjson::dom::element_type::OBJECT:
        return writeJson(toJsonValue(value));
    case simdjson::dom::element_type::NULL_VALUE:
        break;
    }
    return QString();
}

QByteArray jsonTextUtf8(simdjson::dom::element value) {
    if (value.type() == simdjson::dom::element_type::STRING) {
        const std::string_view text = viewOf(value);
        return QByteArray(text.data(), qsizetype(text.size()));
    }
    return jsonText(value).toUtf8();
}

QJsonValue toJsonValue(simdjson::dom::element value) {
    switch (value.type()) {
    case simdjson::dom::element_type::OBJECT: {
        QJsonObject object;
        const simdjson::dom::object members = value.get_object().value_unsafe();
        for (const simdjson::dom::key_value_pair member : members) {
            // insert() replaces: a name given twice keeps its later value.
            object.insert(
                textFromUtf8(QByteArrayView(member.key.data(), qsizetype(member.key.size()))),
                toJsonValue(member.value));
        }
        return object;
    }
    case simdjson::dom::element_type::ARRAY: {
        QJsonArray array;
        const simdjson::dom::array items = value.get_array().value_unsafe();
        for (const simdjson::dom::element item : items)
            array.append(toJsonValue(item));
        return array;
    }
    case simdjson::dom::element_type::STRING: {
        const std::string_view text = viewOf(value);
        return textFromUtf8(QByteArrayView(text.data(), qsizetype(text.size())));
    }
    case simdjson::dom::element_type::INT64:
        return qint64(value.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
        return double(value.get_uint64().value_unsafe());
    case simdjson::dom::element_type::DOUBLE:
        return value.get_double().value_unsafe();
    case simdjson::dom::element_type::BOOL:
        return value.get_bool().value_unsafe();
    case simdjson::dom::element_type::NULL_VALUE:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

std::optional<QList<QByteArrayView>> memberArrayElements(QByteArrayView text,
                                                         std::string_view name) {
    const char *p = text.data();
    const char *end = p + text.size();
    p = skipLeadingSpace(p, end);
    if (p == end || *p != '{')
        return std::nullopt;
    p = skipSpace(p + 1, end);
    std::optional<QList<QByteArrayView>> found;
    bool escapedName = false;
    while (p < end && *p == '"') {
        const char *keyEnd = skipString(p, end);
        const std::string_view key(p + 1, size_t(keyEnd - p - 2));
        escapedName = escapedName || key.find('\\') != std::string_view::npos;
        p = skipSpace(keyEnd, end);
        if (p == end || *p != ':')
            return std::nullopt;
        p = skipSpace(p + 1, end);
        if (key == name) {
            if (p == end || *p != '[') {
                found.reset();
                p = skipValue(p, end);
            } else {
                QList<QByteArrayView> elements;
                p = skipSpace(p + 1, end);
                while (p < end && *p != ']') {
                    const char *elementEnd = skipValue(p, end);
                    elements.append(QByteArrayView(p, elementEnd));
                    p = skipSpace(elementEnd, end);
                    if (p < end && *p == ',')
                        p = skipSpace(p + 1, end);
                }
                if (p == end)
                    return std::nullopt;
                ++p;
                found = std::move(elements);
            }
        } else {
            p = skipValue(p, end);
        }
        p = skipSpace(p, end);
        if (p < end && *p == ',')
            p = skipSpace(p + 1, end);
    }
    // A name written with escapes might be this one in disguise: let the caller take the
    // slow road rather than the wrong slice.
    if (escapedName)
        return std::nullopt;
    return found;
}

bool isBlankReply(QByteArrayView utf8) {
    const char *end = utf8.data() + utf8.size();
    return skipLeadingSpace(utf8.data(), end) == end;
}

bool isBlankReply(QStringView text) {
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    return text.trimmed().isEmpty();
}

std::optional<QJsonValue> readJson(const QByteArray &utf8) {
    const std::optional<JsonDom> dom = JsonDom::read(utf8);
    if (!dom)
        return std::nullopt;
    return toJsonValue(dom->root());
}

std::optional<QJsonValue> readJson(const QString &text) {
    return readJson(text.toUtf8());
}

QString jsonText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
    case QJsonValue::Object:
        return writeJson(value);
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

std::optional<QString> memberText(const QJsonValue &object, const QString &name) {
    if (!object.isObject())
        return std::nullopt;
    const QJsonObject o = object.toObject();
    const auto it = o.constFind(name);
    if (it == o.constEnd())
        return std::nullopt;
    return jsonText(it.value());
}

void appendJsonString(QByteArray &out, QByteArrayView utf8) {
    // Bytes that are written as they are: printable ASCII but the quote, the backslash and
    // "/", and every byte of a UTF-8 sequence whose lead byte cannot start an escaped
    // character. Entry bodies are long and mostly plain, and a list of thousands of them is
    // written on every fetch: the plain runs are found by table and copied whole.
    static const auto plain = [] {
        std::array<bool, 256> table{};
        for (int b = 0x20; b < 0x7F; ++b)
            table[b] = b != '"' && b != '\\' && b != '/';
        for (int b = 0x80; b < 0x100; ++b)
            table[b] = !mayStartEscapedCharacter(static_cast<unsigned char>(b));
        return table;
    }();
    const auto *in = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype n = utf8.size();
    // Room for the worst case (every byte a six-character escape), given back at the end.
    const qsizetype start = out.size();
    out.resize(start + 2 + 6 * n);
    char *const begin = out.data() + start;
    char *o = begin;
    *o++ = '"';
    qsizetype i = 0;
    while (i < n) {
#ifdef __SSE2__
        // Sixteen bytes at a time: copied ahead (the room is there), then the copy is kept up
        // to the first byte that needs a look: below 0x20 or above 0x7E (a signed compare
        // takes both), a quote, a backslash or "/".
        while (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), v);
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F))),
                             _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                       _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('/'))));
            const int mask = _mm_movemask_epi8(special);
            if (mask == 0) {
                i += 16;
                o += 16;
                continue;
            }
            const int k = __builtin_ctz(unsigned(mask));
            i += k;
            o += k;
            break;
        }
#endif
        const qsizetype run = i;
        while (i < n && plain[in[i]])
            ++i;
        std::memcpy(o, in + run, size_t(i - run));
        o += i - run;
        if (i == n)
            break;
        const unsigned char b = in[i];
        if (b >= 0x80) {
            // A lead byte of a character that may be in the escaped ranges.
            char32_t c = 0;
            qsizetype length = 1;
            if (b < 0xE0 && i + 1 < n) {
                c = char32_t(b & 0x1F) << 6 | (in[i + 1] & 0x3F);
                length = 2;
            } else if (b >= 0xE0 && i + 2 < n) {
                c = char32_t(b & 0x0F) << 12 | char32_t(in[i + 1] & 0x3F) << 6 | (in[i + 2] & 0x3F);
                length = 3;
            }
            if (length > 1 && needsUnicodeEscape(c)) {
                o = writeUnicodeEscape(o, c);
            } else {
                std::memcpy(o, in + i, size_t(length));
                o += length;
            }
            i += length;
            continue;
        }
        *o++ = '\\';
        switch (b) {
        case '\\':
        case '"':
        case '/':
            *o++ = char(b);
            break;
        case 8:
            *o++ = 'b';
            break;
        case 12:
            *o++ = 'f';
            break;
        case 10:
            *o++ = 'n';
            break;
        case 13:
            *o++ = 'r';
            break;
        case 9:
            *o++ = 't';
            break;
        default:
            o = writeUnicodeEscape(o - 1, b);
            break;
        }
        ++i;
    }
    *o++ = '"';
    out.resize(start + (o - begin));
}

void appendJsonString(QByteArray &out, const QString &text) {
    appendJsonString(out, QByteArrayView(utf8Of(text)));
}

QByteArray writeJsonUtf8(const QJsonValue &value) {
    return writtenUtf8(value);
}

QString writeJson(const QJsonValue &value) {
    return QString::fromUtf8(writeJsonUtf8(value));
}

} // namespace api
