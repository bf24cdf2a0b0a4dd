// Events: the record every route hands to fireEvent, and fireEvent itself.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/definitions/references.h"

struct EventRequest {
    WindowId window = 0;
    ElementId element = 0;  // 0: the window's own element
    std::int32_t event = 0;
    std::vector<std::int32_t> arguments;  // none for every binding of this program
    bool answered = false;                // out: the routine delivered an answer
    std::int32_t answer = 0;              // out: 0 means false
};

// Runs the routine bound to the event, unless events are suppressed; true when one ran. A window
// or element the definitions lack, or an element that raises no events, is fatal.
bool fireEvent(EventRequest& request);

// Shorthand for the routes: an event without arguments.
inline bool fireEvent(WindowId window, ElementId element, std::int32_t event) {
    EventRequest request{window, element, event, {}, false, 0};
    return fireEvent(request);
}
