#include "editor/Sync.h"

#include "api/CommandTemplate.h"
#include "api/EntryPost.h"
#include "api/ErrorReply.h"
#include "api/Json.h"
#include "api/Login.h"
#include "api/RequestRunner.h"

namespace editor {

ProfileLogin loginWithProfile(const QByteArray &profileFile) {
    // Only the four members a login needs are read: the list's limit and the site id belong
    // to the Settings tab, and a profile file without them still logs in.
    const std::optional<QJsonValue> profile = api::readJson(profileFile);
    if (!profile)
        return {};
    const auto member = [&](const char *name) {
        return api::memberText(*profile, QString::fromLatin1(name));
    };
    const std::optional<QString> username = member("username"), password = member("password"),
                                 apiUrl = member("api"), version = member("version");
    if (!username || !password || !apiUrl || !version)
        return {};

    const api::LoginResult login = api::login(*username, *password, *apiUrl, *version);
    switch (login.failure) {
    case api::LoginResult::NoFailure:
        return {ProfileLogin::LoggedIn, login.token};
    case api::LoginResult::NoReply:
        return {ProfileLogin::NoReply, QString()};
    case api::LoginResult::Refused:
        return {ProfileLogin::Refused, QString()};
    case api::LoginResult::NotJson:
        break;
    }
    return {};
}

Upload uploadEditFile(const EditRecord &record, const QString &token, const EditFileText &text,
                      int statusIndex) {
    const bool created = record.id == u"0";
    const QString data = api::entryData(text.title, text.body, created ? statusIndex : -1);
    const QString reply = api::runRequest(api::filledCommandTemplate(record.cmd, token, data));
    if (api::isBlankReply(reply))
        return {Upload::NoReply, QString(), QJsonValue(), QString()};
    const api::Reply parsed = api::readReply(reply);
    if (parsed.status.kind == api::ReplyStatus::ErrorReply)
        return {Upload::ErrorReply, parsed.status.code, QJsonValue(), QString()};
    if (!parsed.status.isSuccess())
        return {};
    // The server took the upload even when its reply names no "id": the entry may well exist
    // now, so this is no failure to retry (a create would make a second entry at every tick).
    const QString newId = api::memberText(parsed.json, QStringLiteral("id")).value_or(QString());
    return {Upload::Uploaded, QString(), parsed.json, newId};
}

} // namespace editor
