#include "UserInput.h"

#include <QEvent>
#include <QString>
#include <QWindow>

// Qt's platform interface is not among the installed headers; this declares the one entry
// point used here exactly as QtGui exports it.
class Q_GUI_EXPORT QWindowSystemInterface {
public:
    class AsynchronousDelivery {};
    template <typename Delivery>
    static bool handleKeyEvent(QWindow *window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                               const QString &text, bool autorep, ushort count);
};

void queueKeyPress(QWindow *window, int key) {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1);
}
