// A launcher's side of startup notification: a menu entry with StartupNotify=true starts the
// program with DESKTOP_STARTUP_ID set and shows a busy cursor until the program says it is up.
// Prints "listening" once it listens, then every startup message sent on the display (the
// _NET_STARTUP_INFO client messages to the root window, 20 bytes each, joined), one a line,
// until it is stopped.
// Usage: startup_listener
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/platform/qt/xcb_atom.h"

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_listener: no display\n");
        return 2;
    }
    const xcb_atom_t begin = xcbAtom(c, "_NET_STARTUP_INFO_BEGIN"), more = xcbAtom(c, "_NET_STARTUP_INFO");
    // The messages go to the root window with the property-change mask.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // selected before "listening"
    std::printf("listening\n");
    std::fflush(stdout);
    std::string message;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && m->format == 8 && (m->type == begin || m->type == more)) {
            if (m->type == begin) message.clear();
            const char* bytes = reinterpret_cast<const char*>(m->data.data8);
            const std::size_t length = strnlen(bytes, 20);
            message.append(bytes, length);
            if (length < 20) {  // a message ends with its first zero byte
                std::printf("%s\n", message.c_str());
                std::fflush(stdout);
                message.clear();
            }
        }
        std::free(event);
    }
    return 0;
}
