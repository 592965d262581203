/*
 * Acts as the display's window manager on a second X connection and its own thread. The
 * constructor claims substructure redirect on the root, and only when that is granted does it
 * start the thread. The thread then moves each window that asks to be mapped down by m_dropBy and
 * maps it after a pause, and it grants configure requests as they are asked. The destructor sets
 * m_stop, which ends the loop; the loop then closes the connection.
 */
#include "XWindowManager.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Freed {
    void operator()(void *p) const { std::free(p); }
};

} // namespace

XWindowManager::XWindowManager(int dropBy)
    : m_dropBy(dropBy) {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    // Only one client may redirect the root's children: the one that does is the manager.
    const std::unique_ptr<xcb_generic_error_t, Freed> refused(xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask)));
    // An error here means another client already holds the redirect, so running() stays false and
    // no thread starts.
    if (refused) {
        xcb_disconnect(connection);
        return;
    }
    m_running = true;
    // From here the thread owns the connection and disconnects it when its loop ends.
    m_thread = std::thread([this, connection] { run(connection); });
}

XWindowManager::~XWindowManager() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void XWindowManager::run(xcb_connection_t *connection) {
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!m_stop) {
        std::unique_ptr<xcb_generic_event_t, Freed> event(xcb_poll_for_event(connection));
        if (!event) {
            if (xcb_connection_has_error(connection))
                break;
            // With no event queued, waits up to 20 ms for the socket to become readable, so m_stop
            // is checked at least that often.
            poll(&watched, 1, 20);
            continue;
        }
        // The top bit marks events made by SendEvent; masking it off handles those like events the
        // server makes.
        switch (event->response_type & 0x7f) {
        case XCB_MAP_REQUEST: {
            const auto *request = reinterpret_cast<xcb_map_request_event_t *>(event.get());
            const std::unique_ptr<xcb_get_geometry_reply_t, Freed> geometry(xcb_get_geometry_reply(
                connection, xcb_get_geometry(connection, request->window), nullptr));
            if (geometry) {
                // Example: a window that asks for y=100 with dropBy 40 is moved to y=140 before it
                // is mapped.
                const uint32_t y = uint32_t(geometry->y + m_dropBy);
                xcb_configure_window(connection, request->window, XCB_CONFIG_WINDOW_Y, &y);
            }
            // A window manager has work of its own to do first (a frame, decorations).
            xcb_flush(connection);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            xcb_map_window(connection, request->window);
            break;
        }
        case XCB_CONFIGURE_REQUEST: {
            // Granted as asked.
            const auto *request = reinterpret_cast<xcb_configure_request_event_t *>(event.get());
            // Seven slots cover every configure field; the X protocol wants the values in the
            // mask's bit order, which the checks below follow.
            uint32_t values[7];
            int count = 0;
            const uint16_t mask = request->value_mask;
            if (mask & XCB_CONFIG_WINDOW_X)
                values[count++] = uint32_t(request->x);
            if (mask & XCB_CONFIG_WINDOW_Y)
                values[count++] = uint32_t(request->y);
            if (mask & XCB_CONFIG_WINDOW_WIDTH)
                values[count++] = request->width;
            if (mask & XCB_CONFIG_WINDOW_HEIGHT)
                values[count++] = request->height;
            if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
                values[count++] = request->border_width;
            if (mask & XCB_CONFIG_WINDOW_SIBLING)
                values[count++] = request->sibling;
            if (mask & XCB_CONFIG_WINDOW_STACK_MODE)
                values[count++] = request->stack_mode;
            xcb_configure_window(connection, request->window, mask, values);
            break;
        }
        default:
            break;
        }
        xcb_flush(connection);
    }
    xcb_disconnect(connection);
}
