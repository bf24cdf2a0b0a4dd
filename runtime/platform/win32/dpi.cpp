#include "runtime/platform/win32/dpi.h"

namespace {

// Looked up at run time: older Windows lack them, and the program still runs there.
template <typename Function>
Function exported(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

int systemDpi() {
    using GetDpiForSystemFunction = UINT(WINAPI*)();
    static const auto getDpiForSystem = exported<GetDpiForSystemFunction>(GetModuleHandleW(L"user32.dll"), "GetDpiForSystem");
    if (getDpiForSystem) return static_cast<int>(getDpiForSystem());
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int dpiOf(HWND hwnd, GetDpiForWindowFunction forWindow, GetDpiForMonitorFunction forMonitor) {
    if (forWindow && hwnd) {
        if (const int dpi = static_cast<int>(forWindow(hwnd)); dpi > 0) return dpi;
    }
    if (forMonitor && hwnd) {
        constexpr int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI: the scale the user chose
        UINT x = 0, y = 0;
        if (SUCCEEDED(forMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), effectiveDpi, &x, &y)) && x > 0)
            return static_cast<int>(x);
    }
    return systemDpi();
}

int dpiOf(HWND hwnd) {
    static const auto forWindow = exported<GetDpiForWindowFunction>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    // Only where GetDpiForWindow is missing: Windows 10 needs no second library in the process.
    static const auto forMonitor =
        forWindow ? nullptr : exported<GetDpiForMonitorFunction>(LoadLibraryW(L"shcore.dll"), "GetDpiForMonitor");
    return dpiOf(hwnd, forWindow, forMonitor);
}
