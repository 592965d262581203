#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;

namespace platform {

// While one lives, what the user does to the app's windows (keys, mouse buttons and moves with
// a button down, the wheel, input-method text) is held back, and is given again in the same
// order when it ends, to be taken by the next event loop: a request's wait repaints the window
// and still sees a close from the window system or the end of the session, yet no click or key
// acts until it is over, and no keystroke typed meanwhile is lost. Menu shortcuts are dropped,
// but for the quit item's, which is a way out.
class InputHold final : public QObject {
public:
    InputHold();
    ~InputHold() override;
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    // The run is ending: what was held is dropped instead of given again.
    void discard() { m_discard = true; }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> m_held;
    bool m_discard = false;
};

} // namespace platform
