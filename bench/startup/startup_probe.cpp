// Starts a Win32 program and measures, from the process's creation, how long until its first
// window stands painted on the screen: the window visible, and every one of its controls and a few
// points of its own client area showing something other than the desktop behind it. Prints
// "painted_ms=N pid=P" and leaves the program running (the caller ends it).
// Usage: startup_probe PROGRAM.exe [timeout_ms]
#include <windows.h>

#include <cstdio>
#include <cstdint>
#include <cwchar>
#include <vector>

namespace {

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK findVisible(HWND hwnd, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    RECT rect;
    GetWindowRect(hwnd, &rect);
    if (process == search->process && IsWindowVisible(hwnd) && rect.right - rect.left > 100) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The window's rectangle as it is on the screen, 32 bits a pixel.
std::vector<std::uint32_t> grab(const RECT& rect) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    SelectObject(memory, old);
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The points that show whether the window is painted: the middle of each control, and four points
// of the client area between them, in window coordinates.
std::vector<POINT> probePoints(HWND window) {
    RECT outer;
    GetWindowRect(window, &outer);
    std::vector<POINT> points;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(child, &rect);
        points.push_back({(rect.left + rect.right) / 2 - outer.left, (rect.top + rect.bottom) / 2 - outer.top});
    }
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    for (POINT corner : {POINT{2, 2}, POINT{client.right - 3, 2}, POINT{2, client.bottom - 3},
                         POINT{client.right - 3, client.bottom - 3}})
        points.push_back({origin.x + corner.x - outer.left, origin.y + corner.y - outer.top});
    return points;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: startup_probe PROGRAM.exe [timeout_ms]\n", stderr);
        return 2;
    }
    const DWORD timeout = argc > 2 ? static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) : 20000;
    // The desktop's colour where the window will stand: the screen's middle, before the start.
    RECT middle{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0};
    middle.right = middle.left + 1;
    middle.bottom = middle.top + 1;
    const std::uint32_t desktop = grab(middle)[0];

    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(argv[1], nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "startup_probe: cannot start the program (%lu)\n", GetLastError());
        return 1;
    }
    auto elapsedMs = [&] {
        QueryPerformanceCounter(&now);
        return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
    };
    for (;;) {
        if (elapsedMs() > timeout) {
            std::fputs("startup_probe: the window was not painted in time\n", stderr);
            return 1;
        }
        Search search{process.dwProcessId, nullptr};
        EnumWindows(findVisible, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            RECT outer;
            GetWindowRect(search.found, &outer);
            const auto pixels = grab(outer);
            const int width = outer.right - outer.left;
            bool painted = true;
            for (POINT point : probePoints(search.found)) {
                const std::size_t at = static_cast<std::size_t>(point.y) * width + point.x;
                if (at >= pixels.size() || pixels[at] == desktop) painted = false;
            }
            if (painted) break;
        }
        Sleep(1);
    }
    std::printf("painted_ms=%.1f pid=%lu\n", elapsedMs(), process.dwProcessId);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
