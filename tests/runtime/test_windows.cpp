/*
 * Keeps the tests' changeable window definitions in one static list and runs the test program over
 * them; the list, the runtime state and the port outlive a test, so each test needs a reset first.
 */
#include "tests/runtime/test_windows.h"

#include "runtime/window_layer/runtime_state.h"

namespace test_windows {

std::vector<WindowDefinition>& definitions() {
    static std::vector<WindowDefinition> current = testWindowDefinitions();
    return current;
}

void reset() {
    runtimeState() = RuntimeState{};
    user().reset();
    definitions() = testWindowDefinitions();
    clearScripts();
    setNote([](std::string entry) { user().note(std::move(entry)); });
}

// The end of the process arrives as a HeadlessExit; other exceptions, such as std::bad_alloc, pass
// on to the test.
std::int32_t run() {
    try {
        runTestProgram();
    } catch (const HeadlessExit& exit) {
        return exit.exitCode;
    }
}

std::vector<std::string> takeLog() {
    std::vector<std::string> log = user().requests();
    user().clearRequests();
    return log;
}

}  // namespace test_windows

std::span<const WindowDefinition> programWindowDefinitions() { return test_windows::definitions(); }
