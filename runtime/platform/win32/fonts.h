// Fonts by character height, with a CJK face standing in for one the system lacks.
#pragma once

#include <windows.h>

#include <optional>

#include "runtime/definitions/definitions.h"

// The font at a display's dpi (heights are given at 96); the default GUI font when absent. The
// fonts live as long as the program; there are only a few.
HFONT fontFor(const std::optional<Font>& font, int dpi);
