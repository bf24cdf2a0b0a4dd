// Looking up the program's own window definitions by identifier, for the tests that check them.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>

#include "runtime/definitions/definitions.h"

// The reference points into the storage the span views, not into the local span, so it holds as
// long as that list is unchanged.
inline const WindowDefinition& definition(WindowId id) {
    const auto all = programWindowDefinitions();
    const auto found = std::find_if(all.begin(), all.end(), [id](const WindowDefinition& d) { return d.id == id; });
    if (found == all.end()) throw std::runtime_error("no window " + std::to_string(id));
    return *found;
}

// Element ids are matched within the one window only; an unknown window already throws in
// definition, before the search for the control.
inline const ControlDefinition& control(ElementRef ref) {
    const auto& controls = definition(ref.window).controls;
    const auto found =
        std::find_if(controls.begin(), controls.end(), [ref](const ControlDefinition& c) { return c.id == ref.element; });
    if (found == controls.end()) throw std::runtime_error("no control " + std::to_string(ref.element));
    return *found;
}
