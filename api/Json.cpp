#include "api/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace api {

namespace {

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::optional<QJsonValue> parseTopLevel(const QByteArray &utf8) {
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error == QJsonParseError::GarbageAtEnd) {
        // A server may add a notice after the reply; the value before it stands on its own.
        doc = QJsonDocument::fromJson(utf8.left(error.offset), &error);
    }
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (doc.isArray())
        return QJsonValue(doc.array());
    if (doc.isObject())
        return QJsonValue(doc.object());
    return std::nullopt;
}

QString numberText(const QJsonValue &value) {
    // Ids and counts are whole numbers and must read as plain digits ("12", not "12.0" or
    // "1.2e+01"); a whole number the parser kept as a 64-bit integer stays exact.
    const double v = value.toDouble();
    if (!std::isfinite(v))
        return QString();
    if (v == std::trunc(v) && std::fabs(v) < 9.2e18)
        return QString::number(value.toInteger(static_cast<qint64>(v)));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

bool needsUnicodeEscape(char32_t c) {
    return c <= 0x1F || c == 0x7F || c == 0xAD || (c >= 0x600 && c <= 0x604) || c == 0x70F ||
           (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x200C && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202F) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF0 && c <= 0xFFFF);
}

// The escape of one character, or "" when it is written as it is.
QString escapeOf(char32_t code) {
    switch (code) {
    case u'\\':
        return QStringLiteral("\\\\");
    case u'"':
        return QStringLiteral("\\\"");
    case 8:
        return QStringLiteral("\\b");
    case 12:
        return QStringLiteral("\\f");
    case 10:
        return QStringLiteral("\\n");
    case 13:
        return QStringLiteral("\\r");
    case 9:
        return QStringLiteral("\\t");
    case u'/':
        return QStringLiteral("\\/");
    default:
        if (needsUnicodeEscape(code))
            return u"\\u" + QString::number(uint(code), 16).rightJustified(4, u'0');
        return QString();
    }
}

void appendString(QString &out, const QString &text) {
    out += u'"';
    const QChar *data = text.constData();
    const qsizetype n = text.size();
    // Runs of characters that need no escape are copied whole: entry bodies are long and
    // mostly plain, and a list of hundreds of them is written on every fetch.
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'"' && c != u'/')
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && data[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // A lone surrogate has no UTF-8 form; the conversion makes it U+FFFD.
        const QString escape = escapeOf(QChar::isSurrogate(c) ? char32_t(0xFFFD) : char32_t(c));
        if (escape.isEmpty())
            continue;
        out.append(data + run, i - run);
        out += escape;
        run = i + 1;
    }
    out.append(data + run, n - run);
    out += u'"';
}

void appendValue(QString &out, const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        out += value.toBool() ? u"true" : u"false";
        break;
    case QJsonValue::Double: {
        const QString digits = numberText(value);
        out += digits.isEmpty() ? QStringLiteral("null") : digits;
        break;
    }
    case QJsonValue::String:
        appendString(out, value.toString());
        break;
    case QJsonValue::Array: {
        out += u'[';
        bool first = true;
        for (const QJsonValue &item : value.toArray()) {
            if (!first)
                out += u',';
            first = false;
            appendValue(out, item);
        }
        out += u']';
        break;
    }
    case QJsonValue::Object: {
        out += u'{';
        const QJsonObject object = value.toObject();
        bool first = true;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!first)
                out += u',';
            first = false;
            appendString(out, it.key());
            out += u':';
            appendValue(out, it.value());
        }
        out += u'}';
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += u"null";
        break;
    }
}

} // namespace

std::optional<QJsonValue> readJson(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    qsizetype start = 0;
    while (start < utf8.size() && isJsonSpace(utf8.at(start)))
        ++start;
    if (start == utf8.size())
        return QJsonValue(QJsonObject());
    const char first = utf8.at(start);
    if (first != '{' && first != '[')
        return std::nullopt;
    return parseTopLevel(utf8.mid(start));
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

QString writeJson(const QJsonValue &value) {
    QString out;
    appendValue(out, value);
    return out;
}

} // namespace api
