#include "platform/InputHold.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

namespace platform {

namespace {

// Input that would act on the window. Hover moves, enter and leave only change how things
// look and pass.
bool isHeldInput(const QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return true;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent *>(event)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}

} // namespace

InputHold::InputHold() {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

InputHold::~InputHold() {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (m_discard)
        return;
    // Posted, not sent: the handler that waited goes on first, and the input comes after it,
    // as it would have come to a window that was busy.
    for (Held &held : m_held)
        if (held.receiver)
            QCoreApplication::postEvent(held.receiver, held.event.release());
}

bool InputHold::eventFilter(QObject *receiver, QEvent *event) {
    if (event->type() == QEvent::Shortcut) {
        // The shortcut's key press does not come again, so a shortcut cannot wait: it is
        // dropped, but for the way out.
        const auto *action = qobject_cast<const QAction *>(receiver);
        return !(action && action->menuRole() == QAction::QuitRole);
    }
    // Keys and the mouse come to the window first, which hands them to its widgets; input
    // methods hand their text to the widget with the focus.
    const bool held =
        (receiver->isWindowType() && isHeldInput(event)) || event->type() == QEvent::InputMethod;
    if (!held)
        return false;
    m_held.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

} // namespace platform
