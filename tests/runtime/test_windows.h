// The runtime's tests run the shared test windows on the headless window system: every window event
// is noted in its log, between the requests the runtime makes, and the definitions can be changed
// before a test starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/definitions/definitions.h"
#include "runtime/platform/headless/headless_port.h"
#include "tests/support/test_window_set.h"

namespace test_windows {

using namespace test_window_set;

// What programWindowDefinitions() gives the runtime; a test may change it before starting.
std::vector<WindowDefinition>& definitions();

// Starts afresh: runtime, window system, definitions, scripts, the exit clean-up count.
void reset();
// The test program (runTestProgram) on the headless window system. Returns the exit code.
std::int32_t run();

inline HeadlessPort& user() { return headlessPort(); }
std::vector<std::string> takeLog();

}  // namespace test_windows
