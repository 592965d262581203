#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWindow>

#include <deque>
#include <functional>

namespace platform {

// While one lives, nothing the user does acts on the app: only what may pass during a wait
// passes (a close and the session's end, painting, exposing, resizing and moving, focus and
// activation, the pointer hovering, timers and the app's own queued calls). The user's input
// (keys, the keys of menu shortcuts, mouse buttons and drags, the wheel, touch, tablet,
// input-method text, the keyboard's context menu, any kind not known here) is held and given
// again, in the order it was made, once the handler that waited has returned to the main loop:
// one event at a time, each made at its turn and given as the window system would have given it
// then, so that a box or a menu an event opens takes what follows, and a loop an event ends
// returns to its caller before anything more is given. Pointer input goes to the app's top
// window under the screen point where it was made in its window (a menu that is up takes it
// all, and the window a press went to keeps the rest until the last button is up), and is
// dropped where no window of the app is there; so a click made where a box comes, which an
// earlier held event opened, acts on that box, and one on a window a box blocks acts nowhere.
// Keys go to the keyboard's window of their turn (a box that came up since), input-method text
// to the focus of its turn. What the user does meanwhile comes after the held input, unless a
// box or menu the handler opens takes it. The quit item's shortcut is taken at
// once; a drag under way cannot wait and is refused. So a request's wait repaints the window
// and still sees a way out, yet nothing opens inside it.
class InputHold final : public QObject {
public:
    InputHold();
    ~InputHold() override;
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    // The run is ending: input held now or later, and input held earlier that is still waiting
    // to be given again, is dropped, for the rest of the run.
    static void endOfRun();
    // For tests only, which end runs and go on in the same process: undoes endOfRun().
    static void resetForTests();
    // Whether held input waits to be given again, or is being given.
    static bool inputWaits();

    // Where pointer input is given at its turn, in the coordinates of the window it goes to.
    struct Place {
        QPointF local;
        QPointF scene;
        QPointF global;
    };

    struct Held {
        QPointer<QObject> receiver;
        QEvent::Type type = QEvent::None;
        // The button a press, a double click or a release is of.
        Qt::MouseButton button = Qt::NoButton;
        // Pointer input made on a window: that window, and where in it.
        QPointer<QWindow> window;
        QPointF inWindow;
        // Makes the event afresh from the values it had when it was made, at `at` when that is
        // given; nullptr when it can no longer be made (its device is gone).
        std::function<QEvent *(const Place *at)> remake;
    };

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    std::deque<Held> m_held;
};

} // namespace platform
