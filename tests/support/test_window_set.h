// The windows the runtime's tests and the conformance suite run on, in place of the program's:
// Home stands for a program's main window, Dialog for a frameless rounded verdict window, Tool for
// a window that stays out of the taskbar, beside Home. Each has a button, an edit box and a second
// button. Every window event is noted by its routine; buttons and menu commands run what the test
// binds to them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/definitions/definitions.h"

namespace test_window_set {

inline constexpr WindowId Home = 101, Dialog = 102, Tool = 103;
inline constexpr ElementId own = 1, button = 2, box = 3, secondButton = 4;
// Home's menu: a drop-down with two commands, at positions 1 and 2.
inline constexpr ElementId menuFirst = 6, menuSecond = 7;

// Where the routines note what happened ("Home gotFocus"): the log of whoever runs the windows.
void setNote(std::function<void(std::string)> note);
void note(std::string entry);

// Run when the control or menu command is clicked, or after the window's event has been noted.
void onClick(WindowId window, ElementId element, std::function<void()> script);
void afterEvent(WindowId window, std::int32_t event, std::function<void()> script);
// Forgets the bound routines and the count of exit clean-ups.
void clearScripts();

std::vector<WindowDefinition> testWindowDefinitions();

// The test program: start-up, Home loaded, the event loop, shut-down with exit code 0. The exit
// clean-up is noted ("exit clean-up") and counted. Ends however the port ends the process.
[[noreturn]] void runTestProgram();
int exitCleanupRuns();

}  // namespace test_window_set
