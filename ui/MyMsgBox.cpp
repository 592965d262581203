#include "ui/Main.h"

#include "platform/Dialogs.h"

int Main::MyMsgBox(const QString &message, const QString &explanation) {
    return platform::Dialogs::current().confirm(this, message, explanation);
}
