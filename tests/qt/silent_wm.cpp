// A window manager that announces itself and never answers: it sets _NET_SUPPORTING_WM_CHECK, as
// every EWMH manager does, but neither frames windows nor sets _NET_FRAME_EXTENTS. Some minimal
// managers behave so. It prints a line for every _NET_REQUEST_FRAME_EXTENTS it is sent, so a test
// can count how often a program asked. Windows map themselves: it redirects nothing.
// Usage: silent_wm (on DISPLAY; runs until killed)
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "runtime/platform/qt/xcb_atom.h"

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "silent_wm: no display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t check = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, check, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t supporting = xcbAtom(c, "_NET_SUPPORTING_WM_CHECK");
    for (xcb_window_t on : {root, check})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, on, supporting, XCB_ATOM_WINDOW, 32, 1, &check);
    // The request goes to the root window with the substructure masks: selecting one receives it.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t request = xcbAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_flush(c);
    std::puts("running");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
            reinterpret_cast<xcb_client_message_event_t*>(event)->type == request) {
            std::printf("frame extents requested for 0x%x\n", reinterpret_cast<xcb_client_message_event_t*>(event)->window);
            std::fflush(stdout);
        }
        std::free(event);
    }
    return 0;
}
