#include "runtime/platform/qt/x11_window.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "runtime/platform/qt/xcb_atom.h"

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// A 32-bit property's values, at most `count` of them; how many there were.
int cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint32_t* values,
              int count) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, count), nullptr);
    int found = 0;
    if (reply && reply->format == 32) {
        found = std::min(count, xcb_get_property_value_length(reply) / 4);
        std::memcpy(values, xcb_get_property_value(reply), static_cast<std::size_t>(found) * 4);
    }
    std::free(reply);
    return found;
}

// The running window manager's check window; 0 for none.
xcb_window_t windowManager(xcb_connection_t* c) {
    std::uint32_t check = 0;
    return cardinals(c, rootWindow(c), xcbAtom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, &check, 1) == 1 ? check : 0;
}

// A window manager that left the question about a frame unanswered, by its check window: it is
// not asked again, so no later window waits for it. Another manager, started meanwhile, is.
xcb_window_t silentManager = 0;

}  // namespace

bool windowManagerRunning() {
    xcb_connection_t* c = connection();
    return c && windowManager(c);
}

bool askFrameExtents(WId window) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    const xcb_window_t manager = windowManager(c);
    if (!manager || manager == silentManager) return false;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = static_cast<xcb_window_t>(window);
    request.type = xcbAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    return true;
}

FrameExtents frameExtents(WId window) {
    xcb_connection_t* c = connection();
    if (!c) return {};
    const xcb_atom_t extents = xcbAtom(c, "_NET_FRAME_EXTENTS");
    // The answer is a property on the window; polled in short naps, since Qt's own event reader
    // owns the connection's events. A manager that ignores the request costs this wait once. A
    // busy machine's manager may take a few hundred milliseconds: a window placed without its
    // frame is moved by the manager once shown, which the program would hear of.
    std::uint32_t values[4] = {};
    for (int attempt = 0; attempt < 4000; ++attempt) {  // a second at the most
        if (cardinals(c, static_cast<xcb_window_t>(window), extents, XCB_ATOM_CARDINAL, values, 4) == 4)
            return {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                    static_cast<int>(values[3])};
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    silentManager = windowManager(c);
    return {};
}

void setSkipTaskbar(WId window) {
    xcb_connection_t* c = connection();
    if (!c) return;
    const xcb_atom_t state = xcbAtom(c, "_NET_WM_STATE"), skip = xcbAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    xcb_change_property(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window), state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(c);
}

void setFixedWindowFunctions(WId window, bool minimizeBox) {
    xcb_connection_t* c = connection();
    if (!c) return;
    // The Motif hints: flags, functions, decorations, input mode, status.
    enum : std::uint32_t { functionsGiven = 1, decorationsGiven = 2 };
    enum : std::uint32_t { move = 4, minimize = 8, close = 32 };
    enum : std::uint32_t { border = 2, title = 8, menu = 16, minimizeButton = 32 };
    const std::uint32_t hints[5] = {functionsGiven | decorationsGiven, move | close | (minimizeBox ? minimize : 0u),
                                    border | title | menu | (minimizeBox ? minimizeButton : 0u), 0, 0};
    const xcb_atom_t motif = xcbAtom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), motif, motif, 32, 5, hints);
    xcb_flush(c);
}

void setInputFocus(WId window) {
    xcb_connection_t* c = connection();
    if (!c) return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window), XCB_CURRENT_TIME);
    xcb_flush(c);
}

WId inputFocus() {
    xcb_connection_t* c = connection();
    if (!c) return 0;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == rootWindow(c) ? 0 : focus;
}
