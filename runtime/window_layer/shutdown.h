// The end of the program.
#pragma once

#include <cstdint>

// Suppresses events for good, lets the window records go, runs the exit clean-up (at most once)
// and ends the process with the exit code.
[[noreturn]] void shutdownRuntime(std::int32_t exitCode);
