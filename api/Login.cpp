/*
 * Builds a curl-style login line, runs it through the request runner and reads the reply into a
 * LoginResult. loginCommandLine escapes only the user name and the password. loginOutcome checks
 * the reply in order: a blank reply, then one that is not JSON, then a token that fails
 * isSafeAccessToken. Every failure carries the same plain message and its own kind. login chains
 * the two.
 */
#include "api/Login.h"

#include "api/ErrorReply.h"
#include "api/Escapes.h"
#include "api/Json.h"
#include "api/RequestRunner.h"
#include "api/ServerText.h"

namespace api {

QString loginCommandLine(const QString &username, const QString &password, const QString &apiUrl,
                         const QString &version) {
    return u"curl -s -d username=" + shellEscape(username) + u" -d password=" +
           shellEscape(password) + u" -d remember=true -d clientId=curl " + apiUrl + u'/' +
           version + u"/authentication";
}

LoginResult loginOutcome(const QString &reply) {
    const auto failed = [](LoginResult::Failure why) {
        return LoginResult{false, QString(), PlainFailureMessage, why};
    };
    if (isBlankReply(reply))
        return failed(LoginResult::NoReply);
    const std::optional<QJsonValue> json = readJson(reply);
    if (!json)
        return failed(LoginResult::NotJson);
    // A reply without "accessToken" yields "", which isSafeAccessToken rejects, so that reply ends
    // as Refused, not NotJson.
    const QString token = memberText(*json, QStringLiteral("accessToken")).value_or(QString());
    // The token goes into every later request line: one that could change that line's words
    // is no token to use.
    if (!isSafeAccessToken(token))
        return failed(LoginResult::Refused);
    return {true, token, QString(), LoginResult::NoFailure};
}

LoginResult login(const QString &username, const QString &password, const QString &apiUrl,
                  const QString &version) {
    return loginOutcome(runRequest(loginCommandLine(username, password, apiUrl, version)));
}

} // namespace api
