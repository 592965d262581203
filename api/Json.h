#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>

// The one place where the app reads and writes JSON text, so the parser underneath can be
// swapped without touching any caller.
namespace api {

// Reads a reply or a file. One byte-order mark (U+FEFF) at its very start is skipped. Empty
// or blank text reads as an empty object; after leading white space the text must begin with
// "{" or "[", otherwise it is not JSON (no value); text after the top-level value is ignored.
std::optional<QJsonValue> readJson(const QString &text);
// The same for UTF-8 text, as replies and files arrive.
std::optional<QJsonValue> readJson(const QByteArray &utf8);

// A reply that carries nothing from the server: empty or white space alone, also behind the one
// byte-order mark the reader skips. It reads as an empty object, yet a request takes it as no
// reply at all.
bool isBlankReply(QByteArrayView utf8);
bool isBlankReply(QStringView text);

// A value as the app handles members: a string as itself, a number as its decimal digits,
// true and false as "true" and "false", null or a missing member as "". Objects and arrays
// give their compact JSON text.
QString jsonText(const QJsonValue &value);

// The member `name` of an object as text; no value when `object` is not an object or lacks it.
std::optional<QString> memberText(const QJsonValue &object, const QString &name);

// Compact JSON text: no blanks between tokens; strings escaped as the requests and files
// expect (see Json.cpp), "/" written as "\/".
QString writeJson(const QJsonValue &value);
// The same text in UTF-8.
QByteArray writeJsonUtf8(const QJsonValue &value);
// Appends the UTF-8 text `utf8` as a JSON string, escaped as writeJson escapes it.
void appendJsonString(QByteArray &out, QByteArrayView utf8);
void appendJsonString(QByteArray &out, const QString &text);

} // namespace api
