// The windows the scenarios run on: every window event noted in the scenario's log by its routine,
// and buttons and menu commands that run what the scenario binds to them.
#pragma once

#include <functional>
#include <string>

#include "tests/conformance/scenarios.h"

namespace conformance {

Steps& log();
void note(std::string entry);

// Routines of the scenario: run when the control or menu command is clicked, or after the window's
// event has been noted.
void onClick(WindowId window, ElementId element, std::function<void()> script);
void afterEvent(WindowId window, std::int32_t event, std::function<void()> script);

// Forgets the bound routines and the log.
void resetWindows();

}  // namespace conformance
