#pragma once

#include <QJsonValue>
#include <QString>

namespace api {

// The two messages every request shows.
inline const QString PlainFailureMessage = QStringLiteral("An error occurs.");
QString errorCodeMessage(const QString &code); // "An error occurs.(" + code + ")"

// What a parsed reply says about its request, by one rule for every request:
// - no "error" member, or a null one: Success;
// - an object in "error" with a "code": ErrorReply, its code as text;
// - anything else in "error" (a text, a number, a boolean, an array, an object without
//   "code"): Failure, shown as the plain message.
struct ReplyStatus {
    enum Kind { Success, ErrorReply, Failure };
    Kind kind = Success;
    QString code; // the error code, for an ErrorReply

    bool isSuccess() const { return kind == Success; }
    // The text a request shows for this reply; empty for a success.
    QString message() const;
};

ReplyStatus replyStatus(const QJsonValue &reply);
// The same for a reply whose "error" member is `error` (Undefined when it has none).
ReplyStatus replyStatusOfError(const QJsonValue &error);

// A request's reply read by the rules every request shares: an empty or blank reply (no
// connection, a time bound passed) and one that is not JSON (an HTML error page) are failures shown
// as the plain message; a JSON reply then goes by replyStatus.
struct Reply {
    QJsonValue json;
    ReplyStatus status;
};
Reply readReply(const QString &text);
// The same for a reply as the bytes that came.
Reply readReply(const QByteArray &utf8);

} // namespace api
