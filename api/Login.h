#pragma once

#include <QString>

namespace api {

// The login request line: the user name and the password stand as unquoted words (escaped),
// the API URL and the version as typed.
QString loginCommandLine(const QString &username, const QString &password, const QString &apiUrl,
                         const QString &version);

struct LoginResult {
    // Why a login failed, for a caller that answers the kinds differently (the sync retries
    // an unanswered login but not a refused one).
    enum Failure {
        NoFailure,
        NoReply, // nothing, or only blanks, came back (no server, no connection)
        NotJson, // the reply is not JSON
        Refused, // no token it can be trusted with (a wrong password gets an error reply)
    };
    bool ok = false;
    QString token;   // the new access token when ok
    QString message; // what to show when not ok
    Failure failure = NoFailure;
};

// Reads a login reply: a non-empty "accessToken" is a success; an empty or blank reply, a
// reply that is not JSON, one without "accessToken" (an error reply among them), with an empty
// one or with one that is not safe to place in a request line (ServerText.h) fails with the
// plain message, never with the error code.
LoginResult loginOutcome(const QString &reply);

// Builds the login line, runs it and reads the reply.
LoginResult login(const QString &username, const QString &password, const QString &apiUrl,
                  const QString &version);

} // namespace api
