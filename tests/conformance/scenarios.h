// The scenarios every port plays: what the user does, and the sequence of runtime requests, port
// notifications and window events that must follow, the same on every window system.
//
// The log, one entry a line:
//   requests the runtime makes of the port:  "create Home", "show Home", "enable Home false",
//       "activate Home", "focus Home.按钮1" (only when the focus moves), "setText ...", "destroy Home"
//   focus moved by the platform itself:      "focus Home" (as the port reports it)
//   notifications of the user's doing:       "clicked Home.按钮1", "key tab Home.按钮1 shift",
//       "menuCommand Home 2", "closeRequested Tool", "destroyed Home"
//   window events, noted by their routines:  "Home gotFocus", "Home firstActivation", ...
//   the routines' own notes, "routine: ...", what a user reads ("active Tool", "text ... "), and
//   the exit code the process ends with: "exit 0".
#pragma once

#include <cstdint>
#include <span>

#include "runtime/definitions/definitions.h"
#include "runtime/platform/port.h"
#include "tests/runtime/sequence.h"
#include "tests/support/test_window_set.h"

namespace conformance {

// The scenarios run on the shared test windows: Home, Dialog and Tool.
using namespace test_window_set;

struct Action {
    enum Kind {
        click,                // a mouse click on a control
        pressKey,             // a key press, with Shift held if shift
        pressCloseBox,        // the close box in the window's caption
        chooseMenuItem,       // the menu command at that position, as the user picks it with the mouse
        activateFromOutside,  // the user brings the window to the front (a click on it, the taskbar)
        closeFromOutside,     // another program asks the window to close, enabled or not
        noteActive,           // logs "active <window>": what a user sees is in front
        noteText,             // logs "text <control> <its text>"
    } kind;
    WindowId window = 0;
    ElementId element = 0;
    Key key = Key::other;
    bool shift = false;
    std::int32_t position = 0;
    // Given together with the next action, before the program takes either: both wait in the
    // window system's queue, as when a user clicks and types faster than the program answers.
    bool together = false;
};

struct Scenario {
    const char* name;
    void (*prepare)();  // binds the routines the scenario's buttons run; may be none
    std::span<const Action> actions;
    std::span<const ExpectedStep> expected;
};

std::span<const Scenario> scenarios();

}  // namespace conformance
