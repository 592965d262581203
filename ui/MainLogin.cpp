#include "ui/Main.h"

#include "api/Login.h"
#include "app/App.h"

#include <QLineEdit>

bool Main::Authentication(bool keep) {
    // The fields as they stand, saved or not: the user may try a password before saving it.
    const api::LoginResult result = api::login(UsernameField()->text(), PasswordField()->text(),
                                               APIField()->text(), VersionField()->text());
    if (!result.ok) {
        showMessage(result.message);
        return false;
    }
    if (keep)
        App::instance()->AccessToken = result.token;
    return true;
}
