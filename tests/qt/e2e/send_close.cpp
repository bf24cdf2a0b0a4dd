// Another program's close request: sends WM_DELETE_WINDOW to each window given, as a window
// manager's close box or a task manager would, but with no window manager needed.
// Usage: send_close WINDOW_ID...
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/platform/qt/xcb_atom.h"

int main(int argc, char** argv) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "send_close: no display\n");
        return 2;
    }
    const xcb_atom_t protocols = xcbAtom(c, "WM_PROTOCOLS"), deleteWindow = xcbAtom(c, "WM_DELETE_WINDOW");
    for (int i = 1; i < argc; ++i) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(std::strtoul(argv[i], nullptr, 0));
        message.type = protocols;
        message.data.data32[0] = deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    }
    xcb_flush(c);
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);  // all sent
    const bool ok = reply != nullptr;
    std::free(reply);
    xcb_disconnect(c);
    return ok ? 0 : 1;
}
