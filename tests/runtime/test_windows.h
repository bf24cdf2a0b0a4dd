// Windows made for testing the runtime: every window event bound to a routine that notes it in the
// headless window system's log, and buttons whose click runs what the test scripts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/platform/headless/headless_port.h"
#include "runtime/definitions/definitions.h"

namespace test_windows {

// Home stands for a program's main window; Dialog for a verdict window; Tool for a window that
// stays out of the taskbar.
inline constexpr WindowId Home = 101, Dialog = 102, Tool = 103;
inline constexpr ElementId own = 1, button = 2, box = 3, secondButton = 4;

// What programWindowDefinitions() gives the runtime; a test may change it before starting.
std::vector<WindowDefinition>& definitions();
// Runs when the button of that window is clicked.
void onClick(WindowId window, ElementId control, std::function<void()> script);

// Starts afresh: runtime, window system, definitions, scripts, the exit clean-up count.
void reset();
// The test program: start-up, Home loaded, the event loop, shut-down. Returns the exit code.
std::int32_t run();
int exitCleanupRuns();

inline HeadlessPort& user() { return headlessPort(); }
std::vector<std::string> takeLog();

}  // namespace test_windows
