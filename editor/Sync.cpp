#include "editor/Sync.h"

#include "api/CommandTemplate.h"
#include "api/EntryPost.h"
#include "api/ErrorReply.h"
#include "api/Json.h"
#include "api/Login.h"
#include "api/RequestRunner.h"
#include "api/ServerText.h"

namespace editor {

ProfileLogin loginWithProfile(const QByteArray &profileFile) {
    // Only the four members a login needs are read: the list's limit and the site id belong
    // to the Settings tab, and a profile file without them still logs in.
    const std::optional<QJsonValue> profile = api::readJson(QString::fromUtf8(profileFile));
    if (!profile)
        return {};
    const auto member = [&](const char *name) {
        return api::memberText(*profile, QString::fromLatin1(name));
    };
    const std::optional<QString> username = member("username"), password = member("password"),
                                 apiUrl = member("api"), version = member("version");
    if (!username || !password || !apiUrl || !version)
        return {};

    const QString reply =
        api::runRequest(api::loginCommandLine(*username, *password, *apiUrl, *version));
    if (reply.trimmed().isEmpty())
        return {ProfileLogin::NoReply, QString()};
    const std::optional<QJsonValue> json = api::readJson(reply);
    if (!json)
        return {};
    // A wrong password gets an error reply, which has no token; an empty token or one that
    // could change the upload's request line is no better.
    const QString token = api::memberText(*json, QStringLiteral("accessToken")).value_or(QString());
    if (!api::isSafeAccessToken(token))
        return {ProfileLogin::Refused, QString()};
    return {ProfileLogin::LoggedIn, token};
}

Upload uploadEditFile(const EditRecord &record, const QString &token, const EditFileText &text,
                      int statusIndex) {
    const bool created = record.id == u"0";
    const QString data = api::entryData(text.title, text.body, created ? statusIndex : -1);
    const QString reply = api::runRequest(api::filledCommandTemplate(record.cmd, token, data));
    if (reply.trimmed().isEmpty())
        return {Upload::NoReply, QString(), QJsonValue(), QString()};
    const api::Reply parsed = api::readReply(reply);
    if (parsed.status.kind == api::ReplyStatus::ErrorReply)
        return {Upload::ErrorReply, parsed.status.code, QJsonValue(), QString()};
    if (!parsed.status.isSuccess())
        return {};
    const std::optional<QString> newId = api::memberText(parsed.json, QStringLiteral("id"));
    if (!newId)
        return {};
    return {Upload::Uploaded, QString(), parsed.json, *newId};
}

} // namespace editor
