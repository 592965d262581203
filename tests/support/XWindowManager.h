#pragma once

#include <atomic>
#include <thread>

// A window manager for the virtual display, as a real one behaves where it matters here: it
// takes each new top-level window's map request, places the window lower than the app asked
// (by `dropBy` pixels, where a frame's title bar would go) and maps it a moment later, after work
// of its own. So a box the app shows is not at once where the user sees it. It runs on its own X connection and thread
// while it lives; only on the xcb platform (the test_*_x11 tests, which link xcb).
class XWindowManager {
public:
    explicit XWindowManager(int dropBy = 40);
    ~XWindowManager();
    XWindowManager(const XWindowManager &) = delete;
    XWindowManager &operator=(const XWindowManager &) = delete;

    // False when another window manager holds the display.
    bool running() const { return m_running; }

private:
    void run(struct xcb_connection_t *connection);

    const int m_dropBy;
    std::atomic<bool> m_stop{false};
    bool m_running = false;
    std::thread m_thread;
};
