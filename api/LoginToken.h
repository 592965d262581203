#pragma once

#include <QByteArray>
#include <QString>

namespace api {

// The values a login is made with, as the Settings tab's fields hold them.
struct LoginFields {
    QString username;
    QString password;
    QString apiUrl;
    QString version;
};

// An access token and the login it came from. A token is one user's credential on one server:
// sent once the fields name another user it acts as the wrong user, and sent to another URL it
// hands a live credential to another host. So it is given out only for the values it was
// obtained with; for any others there is no token, and the caller logs in afresh.
class LoginToken {
public:
    LoginToken() = default;
    LoginToken(const QString &token, const LoginFields &fields);

    // The token for a request made with `fields`; "" when there is none or it came from a login
    // with other values.
    QString tokenFor(const LoginFields &fields) const;

    // A login with `fields` failed: whatever token those values had is not one to trust any
    // more (the password may have changed on the server). A token of other values stays.
    void forget(const LoginFields &fields);

    void clear();
    bool isEmpty() const { return m_token.isEmpty(); }

private:
    QString m_token;
    // Of the four values, never the values themselves: the password is a secret.
    QByteArray m_obtainedWith;
};

} // namespace api
