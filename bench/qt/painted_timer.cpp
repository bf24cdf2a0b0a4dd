// Start to painted, read from outside: starts a program and watches one screen pixel until it has
// the colour the program's window paints there. Qt flushes a window's first frame whole, so that
// pixel changing means the window is on screen, painted. Prints "<pid> <milliseconds>" and leaves
// the program running for the caller's other readings.
// Usage: painted_timer X Y RRGGBB TIMEOUT_MS PROGRAM [ARGS...]
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

// The pixel's colour as 0xRRGGBB, or -1 when it cannot be read (a 24- or 32-bit screen is assumed).
long pixelAt(xcb_connection_t* c, xcb_window_t root, int x, int y) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1, 1, ~0u),
        nullptr);
    long colour = -1;
    if (reply && xcb_get_image_data_length(reply) >= 4) {
        const std::uint8_t* p = xcb_get_image_data(reply);
        colour = (long{p[2]} << 16) | (long{p[1]} << 8) | p[0];
    }
    std::free(reply);
    return colour;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: painted_timer X Y RRGGBB TIMEOUT_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const long wanted = std::strtol(argv[3], nullptr, 16);
    const auto timeout = std::chrono::milliseconds(std::atoi(argv[4]));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "painted_timer: no display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The window of a program stopped just before may still be going from the screen.
    for (int wait = 0; pixelAt(c, root, x, y) == wanted; ++wait) {
        if (wait == 2000) {
            std::fprintf(stderr, "painted_timer: the pixel has that colour before the start\n");
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[5], argv + 5);
        _exit(127);
    }
    while (pixelAt(c, root, x, y) != wanted) {
        if (std::chrono::steady_clock::now() - start > timeout) {
            std::fprintf(stderr, "painted_timer: not painted in time\n");
            std::printf("%d -1\n", pid);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d %.1f\n", pid, ms);
    return 0;
}
