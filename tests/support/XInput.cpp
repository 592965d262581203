#include "XInput.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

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

void fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0) {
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

} // namespace xinput
