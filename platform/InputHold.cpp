#include "platform/InputHold.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <memory>

namespace platform {

namespace {

// Set once the run begins to end; nothing held is given again after that.
bool runEnding = false;

// What may pass while a handler waits: nothing here acts on the app's content or opens
// anything.
bool mayPass(const QEvent *event) {
    switch (event->type()) {
    // The ways out.
    case QEvent::Close:
    case QEvent::Quit:
    // The window system showing, placing and painting the windows.
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::Expose:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::WindowStateChange:
    case QEvent::PlatformSurface:
    case QEvent::ScreenChangeInternal:
    case QEvent::WinIdChange:
    case QEvent::ThemeChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::LocaleChange:
    case QEvent::LanguageChange:
    case QEvent::KeyboardLayoutChange:
    case QEvent::ApplicationStateChange:
    case QEvent::Clipboard:
    // Focus and activation.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    // The pointer passing over things, which only changes how they look.
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    // Questions that change nothing (whether a key is a widget's own rather than a shortcut's,
    // where an input method should show its window).
    case QEvent::ShortcutOverride:
    case QEvent::InputMethodQuery:
    // Timers and queued calls, the request's own end among them.
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::SockAct:
    case QEvent::SockClose:
        return true;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent *>(event)->buttons() == Qt::NoButton;
    default:
        return false;
    }
}

// Comes from the user or the window system rather than from the app's own workings (layout,
// deferred deletion, child events), which must go on during a wait.
bool fromOutside(const QEvent *event) {
    switch (event->type()) {
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return event->spontaneous() || event->isInputEvent();
    }
}

// Qt makes the device objects and keeps them for the run, but a tablet can be unplugged.
template <typename Device>
const Device *deviceOr(const QPointer<const Device> &device, const Device *fallback) {
    return device ? device.data() : fallback;
}

template <typename Event> Event *stamped(Event *event, quint64 timestamp) {
    event->setTimestamp(timestamp);
    return event;
}

// How to make `event` again later, from values taken now: an event's own copy (clone()) of a
// pointer event shares its point with the events that come after it from the same device, so a
// held press or release would move wherever the pointer went since. Nothing for what cannot be
// given again.
std::function<QEvent *()> remakeLater(const QEvent *event) {
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *e = static_cast<const QKeyEvent *>(event);
        const QPointer<const QInputDevice> device = e->device();
        return [type, device, key = e->key(), modifiers = e->modifiers(),
                scanCode = e->nativeScanCode(), virtualKey = e->nativeVirtualKey(),
                nativeModifiers = e->nativeModifiers(), text = e->text(),
                autoRepeat = e->isAutoRepeat(), count = quint16(e->count()),
                timestamp = e->timestamp()] {
            return stamped(new QKeyEvent(type, key, modifiers, scanCode, virtualKey,
                                         nativeModifiers, text, autoRepeat, count,
                                         deviceOr(device, QInputDevice::primaryKeyboard())),
                           timestamp);
        };
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove: {
        const auto *e = static_cast<const QMouseEvent *>(event);
        const QPointer<const QPointingDevice> device = e->pointingDevice();
        return [type, device, local = e->position(), scene = e->scenePosition(),
                global = e->globalPosition(), button = e->button(), buttons = e->buttons(),
                modifiers = e->modifiers(), timestamp = e->timestamp()] {
            return stamped(
                new QMouseEvent(type, local, scene, global, button, buttons, modifiers,
                                deviceOr(device, QPointingDevice::primaryPointingDevice())),
                timestamp);
        };
    }
    case QEvent::Wheel: {
        const auto *e = static_cast<const QWheelEvent *>(event);
        const QPointer<const QPointingDevice> device = e->pointingDevice();
        return
            [device, local = e->position(), global = e->globalPosition(), pixels = e->pixelDelta(),
             angle = e->angleDelta(), buttons = e->buttons(), modifiers = e->modifiers(),
             phase = e->phase(), inverted = e->inverted(), timestamp = e->timestamp()] {
                return stamped(
                    new QWheelEvent(local, global, pixels, angle, buttons, modifiers, phase,
                                    inverted, Qt::MouseEventNotSynthesized,
                                    deviceOr(device, QPointingDevice::primaryPointingDevice())),
                    timestamp);
            };
    }
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity: {
        const auto *e = static_cast<const QTabletEvent *>(event);
        const QPointer<const QPointingDevice> device = e->pointingDevice();
        return [type, device, local = e->position(), global = e->globalPosition(),
                pressure = e->pressure(), xTilt = e->xTilt(), yTilt = e->yTilt(),
                tangential = e->tangentialPressure(), rotation = e->rotation(), z = e->z(),
                modifiers = e->modifiers(), button = e->button(), buttons = e->buttons(),
                timestamp = e->timestamp()] {
            return stamped(
                new QTabletEvent(type, deviceOr(device, QPointingDevice::primaryPointingDevice()),
                                 local, global, pressure, float(xTilt), float(yTilt),
                                 float(tangential), rotation, float(z), modifiers, button, buttons),
                timestamp);
        };
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        const auto *e = static_cast<const QTouchEvent *>(event);
        struct Point {
            int id;
            QEventPoint::State state;
            QPointF scene;
            QPointF global;
        };
        QList<Point> points;
        for (const QEventPoint &point : e->points())
            points.append(
                {point.id(), point.state(), point.scenePosition(), point.globalPosition()});
        const QPointer<const QPointingDevice> device = e->pointingDevice();
        return [type, device, points, modifiers = e->modifiers(), timestamp = e->timestamp()] {
            QList<QEventPoint> made;
            for (const Point &point : points)
                made.append(QEventPoint(point.id, point.state, point.scene, point.global));
            return stamped(new QTouchEvent(type, device.data(), modifiers, made), timestamp);
        };
    }
    case QEvent::ContextMenu: {
        // The keyboard's menu key comes as this event of its own, not as a key.
        const auto *e = static_cast<const QContextMenuEvent *>(event);
        return [reason = e->reason(), pos = e->pos(), global = e->globalPos(),
                modifiers = e->modifiers(), timestamp = e->timestamp()] {
            return stamped(new QContextMenuEvent(reason, pos, global, modifiers), timestamp);
        };
    }
    case QEvent::InputMethod: {
        const auto *e = static_cast<const QInputMethodEvent *>(event);
        return
            [preedit = e->preeditString(), attributes = e->attributes(), commit = e->commitString(),
             from = e->replacementStart(), length = e->replacementLength()] {
                auto *made = new QInputMethodEvent(preedit, attributes);
                made->setCommitString(commit, from, length);
                return made;
            };
    }
    default:
        break;
    }
    // A drag is answered while it goes on, and any other pointer event shares its point: none
    // can be given again. Anything else from outside keeps its own values.
    if (event->isPointerEvent() || type == QEvent::DragEnter || type == QEvent::DragMove ||
        type == QEvent::DragLeave || type == QEvent::Drop)
        return {};
    const std::shared_ptr<const QEvent> copy(event->clone());
    return [copy] { return copy->clone(); };
}

// Input held during a wait, given again once the handler that waited has returned to the
// loop it was called from. A deferred deletion waits for exactly that: unlike a posted event or
// a timer, it is not taken by a loop nested inside the handler (the message box it opens next).
// The input is then queued as the window system would have queued it, all of it at once: a
// click that opens a box or the context menu leaves what follows to that box or menu as Qt
// routes it (keys to the menu, nothing to a window the box blocks), and a click that starts a
// request has the rest held again by that request's wait, ahead of what the user does there.
class HeldInput final : public QObject {
public:
    explicit HeldInput(std::vector<InputHold::Held> events)
        : m_events(std::move(events)) {}
    ~HeldInput() override {
        if (runEnding)
            return;
        for (InputHold::Held &held : m_events)
            if (held.receiver)
                QCoreApplication::postEvent(held.receiver, held.remake());
    }

private:
    std::vector<InputHold::Held> m_events;
};

} // namespace

InputHold::InputHold() {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

InputHold::~InputHold() {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (runEnding || m_held.empty())
        return;
    (new HeldInput(std::move(m_held)))->deleteLater();
}

void InputHold::endOfRun() {
    runEnding = true;
}

void InputHold::resetForTests() {
    runEnding = false;
}

bool InputHold::eventFilter(QObject *receiver, QEvent *event) {
    if (event->type() == QEvent::Shortcut) {
        // A shortcut's key does not come again, so a shortcut cannot wait: it is dropped, but
        // for the way out.
        const auto *action = qobject_cast<const QAction *>(receiver);
        return !(action && action->menuRole() == QAction::QuitRole);
    }
    if (mayPass(event) || !fromOutside(event))
        return false;
    if (runEnding)
        return true;
    std::function<QEvent *()> remake = remakeLater(event);
    if (remake)
        m_held.push_back({receiver, std::move(remake)});
    else
        // Refused, so a drag over the window ends as if the window took none.
        event->ignore();
    return true;
}

} // namespace platform
