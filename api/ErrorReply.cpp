/*
 * Classifies a request's reply as a success, an error code or a plain failure, and gives the
 * message shown for each. Both readReply overloads reject blank and non-JSON replies first. They
 * then pass the parsed value to replyStatus, which takes "error" out of an object reply and leaves
 * the decision to replyStatusOfError.
 */
#include "api/ErrorReply.h"

#include "api/Json.h"

#include <QJsonObject>

namespace api {

QString errorCodeMessage(const QString &code) {
    return PlainFailureMessage + u'(' + code + u')';
}

QString ReplyStatus::message() const {
    switch (kind) {
    case Success:
        return QString();
    case ErrorReply:
        return errorCodeMessage(code);
    case Failure:
        // Failure leaves the switch and takes the plain message, as does any kind value outside
        // the enum.
        break;
    }
    return PlainFailureMessage;
}

ReplyStatus replyStatus(const QJsonValue &reply) {
    // A reply that is not an object, such as a bare array, has no error member and so reads as a
    // success.
    return replyStatusOfError(reply.isObject() ? reply.toObject().value(QStringLiteral("error"))
                                               : QJsonValue(QJsonValue::Undefined));
}

ReplyStatus replyStatusOfError(const QJsonValue &error) {
    // Undefined (no member) and null both mean the request succeeded.
    if (error.isUndefined() || error.isNull())
        return {ReplyStatus::Success, QString()};
    // A server that puts a bare text or number in "error" has still refused the request; going
    // on as if it had succeeded would read members that are not there.
    if (!error.isObject())
        return {ReplyStatus::Failure, QString()};
    const QJsonObject object = error.toObject();
    if (!object.contains(QStringLiteral("code")))
        return {ReplyStatus::Failure, QString()};
    // The code is kept as text through jsonText, whatever its JSON type.
    return {ReplyStatus::ErrorReply, jsonText(object.value(QStringLiteral("code")))};
}

Reply readReply(const QByteArray &utf8) {
    if (isBlankReply(utf8))
        return {QJsonValue(), {ReplyStatus::Failure, QString()}};
    const std::optional<QJsonValue> json = readJson(utf8);
    if (!json)
        return {QJsonValue(), {ReplyStatus::Failure, QString()}};
    return {*json, replyStatus(*json)};
}

Reply readReply(const QString &text) {
    if (isBlankReply(text))
        return {QJsonValue(), {ReplyStatus::Failure, QString()}};
    const std::optional<QJsonValue> json = readJson(text);
    if (!json)
        return {QJsonValue(), {ReplyStatus::Failure, QString()}};
    return {*json, replyStatus(*json)};
}

} // namespace api
