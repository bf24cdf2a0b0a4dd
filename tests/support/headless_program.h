// Runs the whole program, drill, window definitions and runtime, on the headless window system, as
// the Windows program's start does: the entry routine, then the runtime's shut-down.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/platform/headless/headless_port.h"

// Starts afresh: runtime, drill state and window system as at process start, the screen 1024 × 768.
void resetProgram(ScreenSize screen = {1024, 768});

// Runs the program until its process would end and returns the exit code. The actions queued on
// the headless port before (or by `then` steps during) the run are the user's.
std::int32_t runProgram();
