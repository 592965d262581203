/*
 * Shows the platform's application picker over the active window.
 */
#include "ui/GetApplication.h"

#include "platform/Dialogs.h"

#include <QApplication>

QString GetApplication(const QStringList &args) {
    Q_UNUSED(args);
    return platform::Dialogs::current().pickApplication(QApplication::activeWindow());
}
