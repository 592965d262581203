#include "ui/Main.h"

#include "platform/Dialogs.h"

int Main::MyMsgBox(const QString &message, const QString &explanation) {
    // Nobody is there to answer once the user has asked to quit: the question is cancelled.
    if (wayOutAsked())
        return 0;
    const NestedWait wait(*this);
    return platform::Dialogs::current().confirm(this, message, explanation);
}
