// Display scale. The runtime and the window definitions work in 96-dpi pixels at every scale; the
// port alone turns them into the pixels of the window's monitor.
//
// Rounding: a length is value * dpi / 96 rounded half away from zero (MulDiv). A rectangle has its
// edges scaled, not its size, so two controls that share an edge at 96 dpi share it at any scale:
// no gap opens and none overlaps.
#pragma once

#include <windows.h>

int systemDpi();  // GetDpiForSystem where Windows has it, else the screen's LOGPIXELSX
// The dpi of the window's monitor: GetDpiForWindow (Windows 10), else shcore's GetDpiForMonitor
// (Windows 8.1, where per-monitor scales apply already), else systemDpi() (Windows 7).
int dpiOf(HWND hwnd);

// dpiOf with the two functions given, either of them absent (null), as on each Windows.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
int dpiOf(HWND hwnd, GetDpiForWindowFunction forWindow, GetDpiForMonitorFunction forMonitor);

inline int scaled(int value, int dpi) { return MulDiv(value, dpi, 96); }
inline int unscaled(int value, int dpi) { return MulDiv(value, 96, dpi); }
// left, top, right, bottom of a rectangle given at 96 dpi by its place and size.
inline RECT scaledRect(int left, int top, int width, int height, int dpi) {
    return {scaled(left, dpi), scaled(top, dpi), scaled(left + width, dpi), scaled(top + height, dpi)};
}
