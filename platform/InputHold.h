#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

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
// then (pointer input where it was made, keys where the keyboard is, input-method text to the
// focus), so that a box or a menu an event opens takes what follows, and a loop an event ends
// returns to its caller before anything more is given; what the user does meanwhile comes after
// it, unless a box or menu the handler opens takes it. The quit item's shortcut is taken at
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

    struct Held {
        QPointer<QObject> receiver;
        QEvent::Type type = QEvent::None;
        // The button a press or a release is of.
        Qt::MouseButton button = Qt::NoButton;
        // Makes the event afresh from the values it had when it was made; nullptr when it can
        // no longer be made (its device is gone).
        std::function<QEvent *()> remake;
    };

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    std::deque<Held> m_held;
    // The key that the shortcut map is being asked about, kept until a shortcut takes it.
    Held m_shortcutKey;
};

} // namespace platform
