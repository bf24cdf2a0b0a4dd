// Whether a set of window definitions can be used at all: the check start-up makes before any
// window is loaded.
#pragma once

#include <span>

#include "runtime/definitions/definitions.h"

// At least one window; identifiers non-zero and unique (windows among windows, elements within
// their window, the window's own element included); names present and unique within a window;
// menu levels starting at 0 and never skipping one; sizes not negative.
bool definitionsAreSound(std::span<const WindowDefinition> definitions);
