// A window of the program made on a port directly, as the runtime asks for it, at a place of the
// test's choosing.
#pragma once

#include "runtime/window_layer/window_creation.h"

inline Port::WindowCreation windowAt(const WindowDefinition& definition, NativeHandle owner, std::int32_t left,
                                     std::int32_t top) {
    Port::WindowCreation creation = windowCreation(definition, owner);
    creation.left = left;
    creation.top = top;
    return creation;
}
