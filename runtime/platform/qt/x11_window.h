// The few things Qt does not do for us on X11: the window manager's frame extents before mapping,
// the skip-taskbar state and a fixed window's functions
// before mapping, and focus with no window manager.
#pragma once

#include <QtGui/qwindowdefs.h>

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

bool windowManagerRunning();
// Asks the window manager for the frame it will put around the (unmapped) window; false with no
// window manager. The answer comes meanwhile: frameExtents() reads it, waiting if it must (zero
// when it does not come in time).
bool askFrameExtents(WId window);
FrameExtents frameExtents(WId window);
// Adds _NET_WM_STATE_SKIP_TASKBAR to the unmapped window's state.
void setSkipTaskbar(WId window);
// Tells the window manager what a fixed window allows: moving and closing, minimising only with
// a minimise box; never resizing or maximising. Qt always offers resizing in these hints.
void setFixedWindowFunctions(WId window, bool minimizeBox);
// Gives the window the input focus directly (with no window manager nobody else does).
void setInputFocus(WId window);
// The window that has the X input focus; 0 for none, the root, or the pointer's window.
WId inputFocus();
