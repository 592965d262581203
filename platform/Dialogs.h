#pragma once

#include <QString>

class QWidget;

namespace platform {

// The message boxes and pickers the app shows. Tests install a double that answers
// without a user and records what was shown.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The simple one-message box ("An error occurs."); returns when the user dismissed it.
    virtual void message(QWidget *parent, const QString &text) = 0;

    // The OK / Cancel question with the caution icon, window-modal over `parent`.
    // Returns 1 for OK, 0 for anything else.
    virtual int confirm(QWidget *parent, const QString &message, const QString &explanation) = 0;

    // Lets the user choose an application; returns its path, or "" when cancelled.
    virtual QString pickApplication(QWidget *parent) = 0;

    // The dialogs in use: the real ones unless a test installed others.
    static Dialogs &current();
    // Installs `dialogs` (not owned); nullptr restores the real ones.
    static void install(Dialogs *dialogs);
};

} // namespace platform
