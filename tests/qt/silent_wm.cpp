// A window manager that announces itself and never answers: it sets _NET_SUPPORTING_WM_CHECK, as
// every EWMH manager does, but neither frames windows nor sets _NET_FRAME_EXTENTS. Some minimal
// managers behave so. It prints a line for every _NET_REQUEST_FRAME_EXTENTS it is sent, so a test
// can count how often a program asked. Windows map themselves: it redirects nothing.
// With --refuse-activation it also claims to handle _NET_ACTIVE_WINDOW, so that programs ask it
// for activation rather than take the focus themselves, and refuses every request, as focus-
// stealing prevention does; each is printed too.
// Usage: silent_wm [--refuse-activation] (on DISPLAY; runs until killed)
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "runtime/platform/qt/xcb_atom.h"

int main(int argc, char** argv) {
    const bool refuseActivation = argc > 1 && std::strcmp(argv[1], "--refuse-activation") == 0;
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
    // Requests go to the root window with the substructure masks (Qt adds the structure one):
    // selecting one of them receives them.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t request = xcbAtom(c, "_NET_REQUEST_FRAME_EXTENTS"), activate = xcbAtom(c, "_NET_ACTIVE_WINDOW");
    if (refuseActivation)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, xcbAtom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 1, &activate);
    xcb_flush(c);
    std::puts("running");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == request) std::printf("frame extents requested for 0x%x\n", message->window);
            if (message->type == activate) std::printf("activation refused for 0x%x\n", message->window);
            std::fflush(stdout);
        }
        std::free(event);
    }
    return 0;
}
