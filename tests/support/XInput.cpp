#include "XInput.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace xinput {

namespace {

xcb_connection_t *connection() {
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        std::abort();
    return x11->connection();
}

xcb_window_t root() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// Marks sent through the X server behind the input, to a window of the app's own connection that
// nobody sees: the server handles a client's requests in order and has given out the events of
// the input before it sends the mark on, and the app reads its connection in order too.
class Marks final : public QAbstractNativeEventFilter {
public:
    Marks() {
        xcb_connection_t *c = connection();
        const char name[] = "_TESSALINE_TEST_MARK";
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), &free);
        m_type = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        m_window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        qApp->installNativeEventFilter(this);
    }

    bool inputSinceMark = false;

    bool arrived() {
        if (inputSinceMark) {
            inputSinceMark = false;
            send();
        }
        return m_seen == m_sent && QWindowSystemInterface::windowSystemEventsQueued() == 0;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *mark = static_cast<const xcb_client_message_event_t *>(message);
        if (mark->window != m_window || mark->type != m_type)
            return false;
        m_seen = mark->data.data32[0];
        return true;
    }

private:
    void send() {
        xcb_client_message_event_t mark{};
        mark.response_type = XCB_CLIENT_MESSAGE;
        mark.format = 32;
        mark.window = m_window;
        mark.type = m_type;
        mark.data.data32[0] = ++m_sent;
        // With no event mask the server gives the event to the window's own client: the app.
        xcb_send_event(connection(), 0, m_window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&mark));
        xcb_flush(connection());
    }

    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_type = XCB_ATOM_NONE;
    uint32_t m_sent = 0;
    uint32_t m_seen = 0;
};

Marks &marks() {
    // Kept to the end of the process: the app's event dispatcher holds it as a filter.
    static Marks *const marks = new Marks;
    return *marks;
}

void fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0) {
    marks().inputSinceMark = true;
    xcb_test_fake_input(connection(), type, detail, XCB_CURRENT_TIME,
                        type == XCB_MOTION_NOTIFY ? root() : XCB_NONE, x, y, 0);
}

// The key code the server's keyboard map gives `keysym`; 0 when none does.
xcb_keycode_t keycodeOf(uint32_t keysym) {
    xcb_connection_t *c = connection();
    const xcb_setup_t *setup = xcb_get_setup(c);
    const uint8_t first = setup->min_keycode;
    const uint8_t count = uint8_t(setup->max_keycode - first + 1);
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> map(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr),
        &free);
    if (!map)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int perCode = map->keysyms_per_keycode;
    for (int code = 0; code < count; ++code)
        for (int column = 0; column < perCode; ++column)
            if (syms[code * perCode + column] == keysym)
                return xcb_keycode_t(first + code);
    return 0;
}

} // namespace

bool activate(QWidget *window) {
    // The activation arrives in the window system's own time; ask until it has.
    return QTest::qWaitFor([window] {
        if (QApplication::activeWindow() == window &&
            QGuiApplication::focusWindow() == window->windowHandle())
            return true;
        window->activateWindow();
        return false;
    });
}

bool keyboardInApp() {
    xcb_connection_t *c = connection();
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&free)> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &free);
    if (!focus)
        return false;
    for (const QWindow *window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->winId() == focus->focus)
            return true;
    return false;
}

void moveTo(QPoint global) {
    fake(XCB_MOTION_NOTIFY, 0, int16_t(global.x()), int16_t(global.y()));
    xcb_flush(connection());
}

void click(const QWidget *widget) {
    click(widget, widget->rect().center());
}

void click(const QWidget *widget, QPoint at, Button button) {
    press(widget, at, button);
    release(button);
}

void press(const QWidget *widget, QPoint at, Button button) {
    const QPoint global = widget->mapToGlobal(at);
    fake(XCB_MOTION_NOTIFY, 0, int16_t(global.x()), int16_t(global.y()));
    fake(XCB_BUTTON_PRESS, uint8_t(button));
    xcb_flush(connection());
}

void release(Button button) {
    fake(XCB_BUTTON_RELEASE, uint8_t(button));
    xcb_flush(connection());
}

void wheel(const QWidget *widget, int notches) {
    const QPoint global = widget->mapToGlobal(widget->rect().center());
    fake(XCB_MOTION_NOTIFY, 0, int16_t(global.x()), int16_t(global.y()));
    // The X server gives each notch of a wheel as a click of button 5 (4 the other way).
    for (int i = 0; i < notches; ++i) {
        fake(XCB_BUTTON_PRESS, 5);
        fake(XCB_BUTTON_RELEASE, 5);
    }
    xcb_flush(connection());
}

void key(uint32_t keysym, bool control) {
    const xcb_keycode_t code = keycodeOf(keysym);
    const xcb_keycode_t ctrl = control ? keycodeOf(kControl) : 0;
    if (ctrl)
        fake(XCB_KEY_PRESS, ctrl);
    fake(XCB_KEY_PRESS, code);
    fake(XCB_KEY_RELEASE, code);
    if (ctrl)
        fake(XCB_KEY_RELEASE, ctrl);
    xcb_flush(connection());
}

void type(const char *latin1) {
    // The keysyms of lower-case letters, digits and the blank are their Latin-1 codes.
    for (const char *c = latin1; *c; ++c)
        key(uint32_t(static_cast<unsigned char>(*c)));
}

bool arrived() {
    return marks().arrived();
}

} // namespace xinput
