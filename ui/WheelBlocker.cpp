/*
 * Wheel events are consumed here; all others go to QObject's filter.
 */
#include "ui/WheelBlocker.h"

#include <QEvent>

bool WheelBlocker::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Wheel)
        return true;
    return QObject::eventFilter(watched, event);
}
