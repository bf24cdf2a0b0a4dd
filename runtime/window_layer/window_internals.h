// What the window and event layers call of each other beyond the public services.
#pragma once

#include "runtime/window_layer/runtime_state.h"

// Closing: a destroy request carried out now (stale ones do nothing), the close itself, and a
// close request from the user, which can-close may refuse.
void carryOutDestroyRequest(LoadedWindow& window);
void closeWindowNow(LoadedWindow& window);
void requestClose(LoadedWindow& window);

// What the runtime does when a window is being destroyed by the platform, by whatever path: the
// will-be-destroyed event, the windows a modal one disabled enabled again, the record gone, the
// window active before a modal one active again, and with the last window the quit request.
void windowDestroyed(LoadedWindow& window);

// The focus rule, when the window itself receives the focus.
void handOnFocus(LoadedWindow& window);
// Tab and Shift+Tab.
void moveFocusInTabOrder(LoadedWindow& window, bool backwards);

// The payload of the private message that carries a destroy request.
inline constexpr std::uintptr_t destroyRequestMessage = 1;
