#pragma once

class QWidget;

// What a window manager sends when the user presses a window's close button: WM_DELETE_WINDOW
// to `window`, over the app's own X connection, so the close comes through the window system's
// queue as the user's does. Only on the xcb platform (the test_*_x11 tests, which link xcb).
void sendWindowManagerClose(QWidget *window);
