// How the program names its windows and their elements: by the 32-bit identifiers of the window
// definitions.
#pragma once

#include <cstdint>

using WindowId = std::uint32_t;
using ElementId = std::uint32_t;

// A window's element: one of its controls or menu items, or, with element 0 (or the window's own
// element identifier), the window itself.
struct ElementRef {
    WindowId window = 0;
    ElementId element = 0;
    friend bool operator==(const ElementRef&, const ElementRef&) = default;
};

// A routine of the program, bound to an event or a menu item, or the exit clean-up.
using Routine = void (*)();
