// Windows 10's window frame at 96 dpi, which the definitions' outer sizes count, and the sunken
// edge of its controls: the ports that draw
// their own frames, or fit a window manager's to it, take the client area Windows would leave.
// Windows 10 gives both title bars one height: its default caption and small caption are 22 pixels
// (-330 twips each in WindowMetrics), and each metric adds the line below the bar, so a tool
// window's narrow caption is as tall as any other. (Wine keeps older, smaller figures; the Win32
// port lets the system decide and is not bound by these.)
#pragma once

#include "runtime/definitions/definitions.h"

namespace windows_metrics {

inline constexpr int fixedFrame = 3;      // SM_CXFIXEDFRAME, SM_CYFIXEDFRAME: each side
inline constexpr int caption = 23;        // SM_CYCAPTION
inline constexpr int narrowCaption = 23;  // SM_CYSMCAPTION: a tool window's
inline constexpr int menuBar = 20;        // SM_CYMENU: one row of items

// The sunken edge (WS_EX_CLIENTEDGE) in Windows' 3-D colours, for the ports that paint their own:
// outside grey above and left, white below and right; inside dark grey and light grey.
struct SunkenEdgeColours {
    Colour outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
};
inline constexpr SunkenEdgeColours sunkenEdge{{160, 160, 160}, {255, 255, 255}, {105, 105, 105}, {227, 227, 227}};
inline constexpr int sunkenEdgeWidth = 2;  // SM_CXEDGE, SM_CYEDGE: each side

}  // namespace windows_metrics

// The parts of a window's frame, in pixels at 96 dpi; zero where there is none.
struct WindowsFrame {
    int border = 0;   // each side
    int caption = 0;  // the title bar
    int menuBar = 0;
};

constexpr WindowsFrame windowsFrameOf(WindowBorder border, bool hasMenu) {
    if (border == WindowBorder::none) return {};
    return {windows_metrics::fixedFrame,
            border == WindowBorder::narrowFixed ? windows_metrics::narrowCaption : windows_metrics::caption,
            hasMenu ? windows_metrics::menuBar : 0};
}

// The client area Windows leaves of that outer size, at least a pixel each way.
struct WindowsClientSize {
    int width = 1, height = 1;
};
constexpr WindowsClientSize windowsClientSizeOf(WindowsFrame frame, int outerWidth, int outerHeight) {
    const int width = outerWidth - 2 * frame.border;
    const int height = outerHeight - 2 * frame.border - frame.caption - frame.menuBar;
    return {width > 1 ? width : 1, height > 1 ? height : 1};
}
