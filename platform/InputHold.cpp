#include "platform/InputHold.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <utility>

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
    // A question that changes nothing (where an input method should show its window).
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

// How to make the key of `event` again later, as an event of `type`.
std::function<QEvent *()> remakeKey(QEvent::Type type, const QKeyEvent *e) {
    const QPointer<const QInputDevice> device = e->device();
    return
        [type, device, key = e->key(), modifiers = e->modifiers(), scanCode = e->nativeScanCode(),
         virtualKey = e->nativeVirtualKey(), nativeModifiers = e->nativeModifiers(),
         text = e->text(), autoRepeat = e->isAutoRepeat(), count = quint16(e->count()),
         timestamp = e->timestamp()] {
            return stamped(new QKeyEvent(type, key, modifiers, scanCode, virtualKey,
                                         nativeModifiers, text, autoRepeat, count,
                                         deviceOr(device, QInputDevice::primaryKeyboard())),
                           timestamp);
        };
}

// How to make `event` again later, from values taken now: an event's own copy (clone()) of a
// pointer event shares its point with the events that come after it from the same device, so a
// held press or release would move wherever the pointer went since. Nothing for what cannot be
// given again.
std::function<QEvent *()> remakeLater(const QEvent *event) {
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return remakeKey(type, static_cast<const QKeyEvent *>(event));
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
        return [type, device, points, modifiers = e->modifiers(),
                timestamp = e->timestamp()]() -> QEvent * {
            // A touch is read through its own device, which no other can stand in for: once the
            // touch screen is gone, its touch is dropped.
            if (!device)
                return nullptr;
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

using Batch = std::deque<InputHold::Held>;

// The held input being given again now, for a wait that a given event starts to take over.
std::shared_ptr<Batch> beingGiven;

// Drops each press whose release the user made where it could not be held, on a window that a
// box blocked, after the wait and before this turn: given alone, such a press would leave its
// button down for good, and with no wait it would have met the box too. Read before any of the
// batch is given, while Qt's button state is still the user's: a mouse event given to a window
// sets it.
void dropPressesReleasedUnseen(Batch &batch) {
    const Qt::MouseButtons down = QGuiApplication::mouseButtons();
    for (auto press = batch.begin(); press != batch.end();) {
        const auto releasesIt = [button = press->button](const InputHold::Held &later) {
            return later.type == QEvent::MouseButtonRelease && later.button == button;
        };
        if (press->type == QEvent::MouseButtonPress && !(down & press->button) &&
            std::none_of(std::next(press), batch.end(), releasesIt))
            press = batch.erase(press);
        else
            ++press;
    }
}

void give(const InputHold::Held &held) {
    if (!held.receiver)
        return;
    const std::unique_ptr<QEvent> event(held.remake());
    if (event)
        QCoreApplication::sendEvent(held.receiver, event.get());
}

// Gives `batch` again, oldest first, each event made only at its turn: Qt's single-point events
// of one device share one point, which each new event rewrites, so an event made ahead of its
// turn would be read with the positions of the events made after it. As the window system
// would deliver them:
// - an event that starts a request has the rest held again by that request's wait (its hold
//   takes `beingGiven` over), ahead of what the user does during it;
// - an event that opens a box or the context menu has the rest given inside its loop, where Qt
//   routes it as it routes the user's input (keys to the menu, nothing to a window the box
//   blocks): the call queued here is taken only by a loop that one of the events runs, or,
//   finding nothing left, once they are all given;
// - once the run is ending, the rest is dropped.
void giveInTurn(const std::shared_ptr<Batch> &batch) {
    if (batch->empty())
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [rest = std::weak_ptr<Batch>(batch)] {
            if (const std::shared_ptr<Batch> batch = rest.lock())
                giveInTurn(batch);
        },
        Qt::QueuedConnection);
    const std::shared_ptr<Batch> outer = std::exchange(beingGiven, batch);
    while (!batch->empty() && !runEnding) {
        InputHold::Held next = std::move(batch->front());
        batch->pop_front();
        give(next);
    }
    if (runEnding)
        batch->clear();
    beingGiven = outer;
}

// Gives a wait's input again once the handler that waited has returned to the loop it was
// called from. A deferred deletion waits for exactly that: unlike a posted event or a timer, it
// is not taken by a loop nested inside the handler (the message box it opens next).
class Turn final : public QObject {
public:
    explicit Turn(Batch events)
        : m_events(std::make_shared<Batch>(std::move(events))) {}
    ~Turn() override {
        dropPressesReleasedUnseen(*m_events);
        giveInTurn(m_events);
    }

private:
    std::shared_ptr<Batch> m_events;
};

} // namespace

InputHold::InputHold() {
    // A given-again event that starts this wait leaves the rest of its input to it: made before
    // anything the user does now, it is given first.
    if (beingGiven)
        std::swap(m_held, *beingGiven);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

InputHold::~InputHold() {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (runEnding || m_held.empty())
        return;
    (new Turn(std::move(m_held)))->deleteLater();
}

void InputHold::endOfRun() {
    runEnding = true;
}

void InputHold::resetForTests() {
    runEnding = false;
}

bool InputHold::eventFilter(QObject *receiver, QEvent *event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The window system asks whether a key is a widget's own before the shortcut map may
        // take it: that is the last sight of the key a shortcut takes.
        if (event->spontaneous() && receiver->isWindowType())
            m_shortcutKey = {receiver, QEvent::KeyPress, Qt::NoButton,
                             remakeKey(QEvent::KeyPress, static_cast<const QKeyEvent *>(event))};
        return false;
    case QEvent::Shortcut: {
        // The way out is taken at once. Any other shortcut waits its turn as the key it came
        // from, which the shortcut map is asked about again when it is given: so Select All
        // acts on the field that the clicks before it focus.
        const auto *action = qobject_cast<const QAction *>(receiver);
        if (action && action->menuRole() == QAction::QuitRole)
            return false;
        if (!runEnding && m_shortcutKey.remake)
            m_held.push_back(std::exchange(m_shortcutKey, {}));
        return true;
    }
    default:
        break;
    }
    if (mayPass(event) || !fromOutside(event))
        return false;
    if (runEnding)
        return true;
    std::function<QEvent *()> remake = remakeLater(event);
    if (!remake) {
        // Refused, so a drag over the window ends as if the window took none.
        event->ignore();
        return true;
    }
    Qt::MouseButton button = Qt::NoButton;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        button = static_cast<const QMouseEvent *>(event)->button();
    m_held.push_back({receiver, event->type(), button, std::move(remake)});
    return true;
}

} // namespace platform
