#include "platform/InputHold.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <iterator>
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

using Remake = std::function<QEvent *(const InputHold::Place *)>;

// How to make the key of `event` again later, as an event of `type`.
Remake remakeKey(QEvent::Type type, const QKeyEvent *e) {
    const QPointer<const QInputDevice> device = e->device();
    return
        [type, device, key = e->key(), modifiers = e->modifiers(), scanCode = e->nativeScanCode(),
         virtualKey = e->nativeVirtualKey(), nativeModifiers = e->nativeModifiers(),
         text = e->text(), autoRepeat = e->isAutoRepeat(), count = quint16(e->count()),
         timestamp = e->timestamp()](const InputHold::Place *) {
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
Remake remakeLater(const QEvent *event) {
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
        return
            [type, device, local = e->position(), scene = e->scenePosition(),
             global = e->globalPosition(), button = e->button(), buttons = e->buttons(),
             modifiers = e->modifiers(), timestamp = e->timestamp()](const InputHold::Place *at) {
                return stamped(
                    new QMouseEvent(type, at ? at->local : local, at ? at->scene : scene,
                                    at ? at->global : global, button, buttons, modifiers,
                                    deviceOr(device, QPointingDevice::primaryPointingDevice())),
                    timestamp);
            };
    }
    case QEvent::Wheel: {
        const auto *e = static_cast<const QWheelEvent *>(event);
        const QPointer<const QPointingDevice> device = e->pointingDevice();
        return [device, local = e->position(), global = e->globalPosition(),
                pixels = e->pixelDelta(), angle = e->angleDelta(), buttons = e->buttons(),
                modifiers = e->modifiers(), phase = e->phase(), inverted = e->inverted(),
                timestamp = e->timestamp()](const InputHold::Place *at) {
            return stamped(
                new QWheelEvent(at ? at->local : local, at ? at->global : global, pixels, angle,
                                buttons, modifiers, phase, inverted, Qt::MouseEventNotSynthesized,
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
                timestamp = e->timestamp()](const InputHold::Place *) {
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
                timestamp = e->timestamp()](const InputHold::Place *) -> QEvent * {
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
                modifiers = e->modifiers(), timestamp = e->timestamp()](const InputHold::Place *) {
            return stamped(new QContextMenuEvent(reason, pos, global, modifiers), timestamp);
        };
    }
    case QEvent::InputMethod: {
        const auto *e = static_cast<const QInputMethodEvent *>(event);
        return [preedit = e->preeditString(), attributes = e->attributes(),
                commit = e->commitString(), from = e->replacementStart(),
                length = e->replacementLength()](const InputHold::Place *) {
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
    return [copy](const InputHold::Place *) { return copy->clone(); };
}

using Batch = std::deque<InputHold::Held>;

bool isKey(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

bool isTouch(QEvent::Type type) {
    return type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd ||
           type == QEvent::TouchCancel;
}

// Input whose handler has not yet returned: every wait the handler makes adds to it, in the
// order the input was made, so a click pressed in one wait and released in the next is one
// click. Given once the handler has returned (a Turn).
std::shared_ptr<Batch> waiting;

// The key that the window system last asked the shortcut map about, until a shortcut takes it
// or it comes as itself. One for the app, as the keyboard is: the hold and the filter behind it
// both see the question, and whichever sees the answer must clear it for both, or a key long
// gone would stand for the next shortcut that held input sets off.
InputHold::Held askedKey;

// Held input being given now: what it sets off passes, as the user's own would.
int givingDepth = 0;

bool isPlaced(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove ||
           type == QEvent::Wheel;
}

// Takes the user's input into `into`, as a wait holds it: true when `event` is taken (or
// dropped) and must go no further. With `liveOnly`, only what the window system or an input
// method delivers now is taken, and what held input being given again makes passes.
bool holdEvent(QObject *receiver, QEvent *event, Batch &into, bool liveOnly) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The window system asks whether a key is a widget's own before the shortcut map may
        // take it, and the shortcut comes at once: that is the last sight of the key a shortcut
        // takes.
        if (event->spontaneous() && receiver->isWindowType()) {
            askedKey = {};
            askedKey.receiver = receiver;
            askedKey.type = QEvent::KeyPress;
            askedKey.remake = remakeKey(QEvent::KeyPress, static_cast<const QKeyEvent *>(event));
        }
        return false;
    case QEvent::Shortcut: {
        // The way out is taken at once. Any other shortcut waits its turn as the key it came
        // from, which the shortcut map is asked about again when it is given: so Select All
        // acts on the field that the clicks before it focus.
        const auto *action = qobject_cast<const QAction *>(receiver);
        if (action && action->menuRole() == QAction::QuitRole)
            return false;
        if (!askedKey.remake)
            return !liveOnly;
        if (!runEnding)
            into.push_back(std::exchange(askedKey, {}));
        return true;
    }
    case QEvent::KeyPress:
        // No shortcut took the key the window system asked about: it comes as itself.
        if (event->spontaneous())
            askedKey = {};
        break;
    default:
        break;
    }
    // The window system gives the user's input to a window; Qt passes it on to a widget as
    // spontaneous too, so only what reaches a window is surely the user's own. An input method
    // sends its text straight to the focus: any that held input does not set off is the user's.
    const bool live = (event->spontaneous() && receiver->isWindowType()) ||
                      (event->type() == QEvent::InputMethod && givingDepth == 0);
    if (mayPass(event) || !fromOutside(event) || (liveOnly && !live))
        return false;
    if (runEnding)
        return true;
    Remake remake = remakeLater(event);
    if (!remake) {
        if (liveOnly)
            return false;
        // Refused, so a drag over the window ends as if the window took none.
        event->ignore();
        return true;
    }
    // Taken for now, so that Qt makes no mouse input of a touch until it is given again.
    if (isTouch(event->type()))
        event->accept();
    InputHold::Held held;
    held.receiver = receiver;
    held.type = event->type();
    held.remake = std::move(remake);
    if (isPlaced(held.type)) {
        const auto *e = static_cast<const QSinglePointEvent *>(event);
        held.button = e->button();
        if (auto *window = qobject_cast<QWindow *>(receiver)) {
            held.window = window;
            held.inWindow = e->scenePosition();
        }
    }
    into.push_back(std::move(held));
    return true;
}

// Input being given now, one event at a time; a wait that starts meanwhile takes the rest over.
std::shared_ptr<Batch> giving;

// Between a wait's end and the last of its input given, what the user does would act ahead of
// what was held: while the handler runs on and its held input is given one event a loop's turn.
// It goes behind the held input instead, and is given in its turn; but a box or a menu that the
// handler opens after its wait takes the user's input as it comes, as it would with no wait.
class BehindTheHeld final : public QObject {
protected:
    bool eventFilter(QObject *receiver, QEvent *event) override {
        Batch *behind = giving ? giving.get() : waiting.get();
        if (!behind ||
            (!giving && (QGuiApplication::modalWindow() || QApplication::activePopupWidget())))
            return false;
        return holdEvent(receiver, event, *behind, true);
    }
};

// Puts the user's input behind held input for as long as some waits to be given.
void keepLiveInputBehind() {
    static BehindTheHeld *const behind = new BehindTheHeld;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        if (giving || waiting)
            app->installEventFilter(behind);
        else
            app->removeEventFilter(behind);
    }
}

void setGiving(std::shared_ptr<Batch> batch) {
    giving = std::move(batch);
    keepLiveInputBehind();
}

// The run of steps giving `giving`: a step of an earlier run finds itself stale and stops.
quint64 givingRun = 0;
// The touch point that Qt's mouse stands in for, as it does for a touch no widget takes; -1
// when none.
int touchAsMouse = -1;

// Drops each press whose release the user made where it could not be held, on a window that a
// box blocked, after the wait and before this turn, and the double click that such a press
// makes: given alone, either would leave its button down for good, and with no wait it would
// have met the box too. Read before any of the batch is given, while Qt's button state is still
// the user's: a mouse event given to a window sets it.
void dropPressesReleasedUnseen(Batch &batch) {
    const Qt::MouseButtons down = QGuiApplication::mouseButtons();
    for (auto press = batch.begin(); press != batch.end();) {
        const auto releasesIt = [button = press->button](const InputHold::Held &later) {
            return later.type == QEvent::MouseButtonRelease && later.button == button;
        };
        const bool pressing =
            press->type == QEvent::MouseButtonPress || press->type == QEvent::MouseButtonDblClick;
        if (pressing && !(down & press->button) &&
            std::none_of(std::next(press), batch.end(), releasesIt))
            press = batch.erase(press);
        else
            ++press;
    }
}

QWindow *windowOf(QObject *object) {
    if (auto *window = qobject_cast<QWindow *>(object))
        return window;
    if (auto *widget = qobject_cast<QWidget *>(object))
        return widget->window()->windowHandle();
    return nullptr;
}

// The window the keyboard is in at a key's turn: the one it was in when the key was made, unless
// a box opened since blocks it. With no wait the user would have typed into that box, which the
// window system makes the keyboard's window once it is up.
QWindow *keyboardWindowAtTurn(QWindow *heldAt) {
    QWindow *modal = QGuiApplication::modalWindow();
    if (!modal || !heldAt)
        return heldAt;
    for (QWindow *window = heldAt; window; window = window->transientParent())
        if (window == modal)
            return heldAt;
    return modal;
}

// Where `held` goes at its turn, but for pointer input made on a window (see givePointer()). Keys
// go to the keyboard's window then, and input-method text to the focus then (an input method
// sends it to whatever has the focus when it commits, which a click before it may have moved).
QObject *receiverAtTurn(const InputHold::Held &held) {
    if (isKey(held.type)) {
        QWindow *window = keyboardWindowAtTurn(windowOf(held.receiver));
        return window ? static_cast<QObject *>(window) : held.receiver.data();
    }
    if (held.type == QEvent::InputMethod) {
        QWindow *window = keyboardWindowAtTurn(QGuiApplication::focusWindow());
        if (QObject *focus = window ? window->focusObject() : nullptr)
            return focus;
    }
    return held.receiver;
}

// The window a press was given to: the window system gives it the pointer's input from then on,
// wherever the pointer goes, until the last button is up.
QPointer<QWindow> pointerGrab;

// The app's window that the window system gives pointer input at `global` to now: a menu that is
// up holds the pointer and takes it all; else the top window under it, a box above the windows
// it blocks and a window above the one it stands over. None over a window's frame, which is the
// window manager's, or where no window of the app is, which is another program's.
QWindow *windowUnder(QPointF global) {
    if (QWidget *menu = QApplication::activePopupWidget())
        return menu->windowHandle();
    QWindow *modal = QGuiApplication::modalWindow();
    const auto height = [modal](const QWindow *window) {
        int over = 0;
        for (const QWindow *below = window->transientParent(); below;
             below = below->transientParent())
            ++over;
        return (window == modal ? 2000 : window->isModal() ? 1000 : 0) + over;
    };
    QWindowList windows;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->type() != Qt::ToolTip)
            windows.append(window);
    std::stable_sort(windows.begin(), windows.end(),
                     [&height](QWindow *a, QWindow *b) { return height(a) > height(b); });
    const QPoint at = global.toPoint();
    for (QWindow *window : windows)
        if (window->frameGeometry().contains(at))
            return window->geometry().contains(at) ? window : nullptr;
    return nullptr;
}

// Gives a pointer event made at `inWindow` in `madeOn` where the window system would give it now:
// the window may have moved since, and a box an earlier held event opened may stand there.
void givePointer(QWindow *madeOn, QPointF inWindow, QEvent::Type type, const Remake &remake) {
    InputHold::Place at;
    at.global = madeOn->mapToGlobal(inWindow);
    const QPointer<QWindow> to = pointerGrab ? pointerGrab.data() : windowUnder(at.global);
    if (!to)
        return;
    at.local = at.scene = to->mapFromGlobal(at.global);
    const std::unique_ptr<QEvent> event(remake(&at));
    if (!event)
        return;
    // Set before the event is given: a box it opens runs its loop inside it.
    if (type == QEvent::MouseButtonPress)
        pointerGrab = to;
    else if (type == QEvent::MouseButtonRelease &&
             static_cast<const QMouseEvent *>(event.get())->buttons() == Qt::NoButton)
        pointerGrab = nullptr;
    QCoreApplication::sendEvent(to, event.get());
}

// Qt turns a touch that no widget takes into the mouse's input, but only for a touch that comes
// from the window system: a given-again tap would otherwise click nothing. The first point
// stands in for the mouse, from its press to its release.
void giveTouchAsMouse(QObject *receiver, const QTouchEvent &touch) {
    if (!QCoreApplication::testAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents) ||
        touch.points().isEmpty())
        return;
    const QEventPoint &point = touch.points().constFirst();
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons = Qt::LeftButton;
    switch (touch.type()) {
    case QEvent::TouchBegin:
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        touchAsMouse = point.id();
        break;
    case QEvent::TouchUpdate:
        if (point.id() != touchAsMouse)
            return;
        break;
    case QEvent::TouchEnd:
        if (point.id() != touchAsMouse)
            return;
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        buttons = Qt::NoButton;
        touchAsMouse = -1;
        break;
    default:
        touchAsMouse = -1;
        return;
    }
    const QPointingDevice *device = touch.pointingDevice();
    const Remake mouse = [type, button, buttons, modifiers = touch.modifiers(), device,
                          timestamp = touch.timestamp()](const InputHold::Place *at) {
        return stamped(new QMouseEvent(type, at->local, at->scene, at->global, button, buttons,
                                       modifiers, Qt::MouseEventSynthesizedByQt, device),
                       timestamp);
    };
    if (QWindow *madeOn = windowOf(receiver))
        givePointer(madeOn, point.scenePosition(), type, mouse);
}

void give(const InputHold::Held &held) {
    // A key that the shortcut map was asked about has had its answer by now.
    askedKey = {};
    ++givingDepth;
    if (held.window) {
        givePointer(held.window, held.inWindow, held.type, held.remake);
    } else if (const QPointer<QObject> receiver = receiverAtTurn(held)) {
        const std::unique_ptr<QEvent> event(held.remake(nullptr));
        if (event) {
            QCoreApplication::sendEvent(receiver, event.get());
            if (receiver && isTouch(held.type) && !event->isAccepted())
                giveTouchAsMouse(receiver, *static_cast<const QTouchEvent *>(event.get()));
        }
    }
    --givingDepth;
}

// A box the app has just shown is not yet where the window system puts it: a window manager
// places and frames it first, and only then shows it. The user who clicks on a box or types into
// it has seen it, so held input waits until it is shown: for a while at most for each box, which
// a window manager may keep hidden.
QPointer<QWindow> awaitedBox;
QDeadlineTimer boxWait;
constexpr int kLongestBoxWaitMs = 2000;
constexpr int kBoxLookMs = 10;

bool boxStillComing() {
    QWindow *modal = QGuiApplication::modalWindow();
    if (!modal || !modal->isVisible() || modal->isExposed())
        return false;
    if (awaitedBox != modal) {
        awaitedBox = modal;
        boxWait.setRemainingTime(kLongestBoxWaitMs);
    }
    return !boxWait.hasExpired();
}

void step(quint64 run);

void stepLater(quint64 run) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [run] { step(run); }, Qt::QueuedConnection);
}

// Gives the oldest event of `giving`, made only now: Qt's single-point events of one device
// share one point, which each new event rewrites, so an event made ahead of its turn would be
// read with the positions of the events made after it. One event a step, each step a call that
// whichever loop runs next takes, as the window system gives the user's input: so an event
// that opens a box or a menu has the rest given inside its loop, where Qt routes it as it
// routes the user's (keys to the menu or the box, nothing to a window the box blocks); and once
// an event ends that loop, the next step waits for a loop to run again, which is the caller's
// next box, its request's wait (whose hold takes the rest over) or the main loop: never the
// loop that is ending, so a choice made in a menu acts on what it was chosen for.
void step(quint64 run) {
    if (run != givingRun || !giving)
        return;
    if (runEnding || giving->empty()) {
        setGiving(nullptr);
        return;
    }
    if (boxStillComing()) {
        QTimer::singleShot(kBoxLookMs, QCoreApplication::instance(), [run] { step(run); });
        return;
    }
    const InputHold::Held next = std::move(giving->front());
    giving->pop_front();
    // Asked for before the event is given, so that a loop the event opens takes it.
    if (giving->empty())
        setGiving(nullptr);
    else
        stepLater(run);
    give(next);
}

// Gives a handler's input again once it has returned to the loop it was called from. A deferred
// deletion waits for exactly that: unlike a posted event or a timer, it is not taken by a loop
// nested inside the handler (the message box it opens next).
class Turn final : public QObject {
public:
    ~Turn() override {
        const std::shared_ptr<Batch> batch = std::exchange(waiting, nullptr);
        // Nothing is being given now: a wait that starts while input is given takes the rest.
        if (batch && !runEnding) {
            dropPressesReleasedUnseen(*batch);
            // A press given last time whose release the user made since went where the window
            // system sent it: it holds the pointer no more.
            pointerGrab = nullptr;
            giving = batch;
            stepLater(++givingRun);
        }
        keepLiveInputBehind();
    }
};

} // namespace

InputHold::InputHold() {
    // A wait that starts while held input is being given (an event of it started the request)
    // takes the rest over: made before anything the user does now, it is given first.
    if (giving) {
        m_held = std::move(*giving);
        setGiving(nullptr);
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

InputHold::~InputHold() {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (runEnding || m_held.empty())
        return;
    if (!waiting) {
        waiting = std::make_shared<Batch>();
        keepLiveInputBehind();
        (new Turn)->deleteLater();
    }
    std::move(m_held.begin(), m_held.end(), std::back_inserter(*waiting));
}

void InputHold::endOfRun() {
    runEnding = true;
    waiting.reset();
    setGiving(nullptr);
}

void InputHold::resetForTests() {
    runEnding = false;
    pointerGrab = nullptr;
    touchAsMouse = -1;
}

bool InputHold::inputWaits() {
    return waiting || giving;
}

bool InputHold::eventFilter(QObject *receiver, QEvent *event) {
    return holdEvent(receiver, event, m_held, false);
}

} // namespace platform
