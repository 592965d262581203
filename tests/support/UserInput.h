#pragma once

class QWindow;

// Queues a key press for `window` the way the window system delivers one: it waits in the
// window-system queue, so an event loop that excludes user input holds it back until the
// next loop that takes input. (An event posted with QCoreApplication::postEvent is delivered
// by every loop and cannot show that.)
void queueKeyPress(QWindow *window, int key);
