// What the window system is asked to make of a window definition: everything decided, at the
// definition's own place; a centred window is placed by the loader, which knows the screen.
#pragma once

#include "runtime/platform/port.h"

Port::WindowCreation windowCreation(const WindowDefinition& definition, NativeHandle owner);
