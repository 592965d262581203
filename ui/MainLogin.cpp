#include "ui/Main.h"

#include "api/Login.h"
#include "app/App.h"

#include <QLineEdit>

api::LoginFields Main::loginFields() const {
    // The fields as they stand, saved or not: the user may try a password before saving it.
    return {UsernameField()->text(), PasswordField()->text(), APIField()->text(),
            VersionField()->text()};
}

QString Main::accessToken() const {
    return App::instance()->AccessToken.tokenFor(loginFields());
}

bool Main::Authentication(bool keep) {
    const api::LoginFields fields = loginFields();
    const api::LoginResult result =
        api::login(fields.username, fields.password, fields.apiUrl, fields.version);
    if (!result.ok) {
        // An earlier token of these very values must not stand in for the login that failed.
        if (keep)
            App::instance()->AccessToken.forget(fields);
        showMessage(result.message);
        return false;
    }
    if (keep)
        App::instance()->AccessToken = api::LoginToken(result.token, fields);
    return true;
}
