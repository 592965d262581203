#pragma once

#include <QPoint>

#include <cstdint>

class QWidget;

// The user's pointer and keys as the X server delivers them: each goes through the server
// (XTest), which sends it to the window under the pointer or with the input focus, as it sends a
// real mouse's and keyboard's. Only on the xcb platform. Nothing waits for the input to arrive:
// the app's event loop takes it whenever it next reads from the server.
namespace xinput {

// Keysyms of the keys the tests use (X11/keysymdef.h).
constexpr uint32_t kEscape = 0xff1b;
constexpr uint32_t kMenu = 0xff67;
constexpr uint32_t kControl = 0xffe3;
constexpr uint32_t kReturn = 0xff0d;
constexpr uint32_t kUp = 0xff52;
constexpr uint32_t kDown = 0xff54;
constexpr uint32_t kQ = 0x71;

// No window manager runs on the virtual display, so a test does what one would: it activates
// `window` and waits until the keyboard focus is there. False when it never came.
bool activate(QWidget *window);

// True when the X server gives the keyboard's input to a shown window of the app: what is typed
// then reaches the app, not the screen's root where nobody reads it.
bool keyboardInApp();

// The pointer's buttons, numbered as the X server numbers them.
enum class Button : uint8_t { Left = 1, Middle = 2, Right = 3 };

// Moves the pointer to `global` (screen coordinates); with a button down, that is a drag.
void moveTo(QPoint global);
// Moves the pointer over `widget` (its middle, or `at` in its coordinates) and clicks `button`
// there.
void click(const QWidget *widget);
void click(const QWidget *widget, QPoint at, Button button = Button::Left);
// Moves the pointer over `widget` (`at` in its coordinates) and presses `button` there, leaving
// it down.
void press(const QWidget *widget, QPoint at, Button button = Button::Left);
// Releases `button` wherever the pointer is.
void release(Button button = Button::Left);
// Moves the pointer over `widget`'s middle and turns the wheel `notches` notches towards the
// user (down).
void wheel(const QWidget *widget, int notches);
// Presses and releases the key of `keysym`, with Control held when `control` is set.
void key(uint32_t keysym, bool control = false);
// Types `latin1` (lower-case letters, digits and blanks) key by key.
void type(const char *latin1);

// True once all the input sent so far has reached the app and the app has taken it in: the X
// server has given out every event it made of it (a mark sent behind it has come back through
// the app's own connection), and the app's queue of window-system events is empty, so each has
// gone to its widget (or to the hold of a wait). Never blocks: a step that needs the app to
// have the input asks until it is true, as often as its loop turns.
bool arrived();

} // namespace xinput
