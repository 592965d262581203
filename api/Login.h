#pragma once

#include <QString>

namespace api {

// The login request line: the user name and the password stand as unquoted words (escaped),
// the API URL and the version as typed.
QString loginCommandLine(const QString &username, const QString &password, const QString &apiUrl,
                         const QString &version);

struct LoginResult {
    bool ok = false;
    QString token;   // the new access token when ok
    QString message; // what to show when not ok
};

// Reads a login reply: a non-empty "accessToken" is a success; an empty reply, a reply that is
// not JSON, one without "accessToken" (an error reply among them), with an empty one or with
// one that is not safe to place in a request line (ServerText.h) fails with the plain message,
// never with the error code.
LoginResult loginOutcome(const QString &reply);

// Builds the login line, runs it and reads the reply.
LoginResult login(const QString &username, const QString &password, const QString &apiUrl,
                  const QString &version);

} // namespace api
