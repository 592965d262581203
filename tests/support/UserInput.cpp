/*
 * Hands a key press to Qt's window-system queue for asynchronous delivery, as a real keyboard
 * would.
 */
#include "UserInput.h"

#include <QEvent>
#include <QString>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

void queueKeyPress(QWindow *window, int key) {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1);
}
