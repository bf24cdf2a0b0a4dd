/*
 * Runs the drill's entry routine and hands its result to the runtime's shut-down; a HeadlessExit
 * thrown on the way becomes the exit code returned.
 */
#include "tests/support/headless_program.h"

#include "drill/drill_state.h"
#include "tests/support/drill_reset.h"
#include "drill/entry.h"
#include "runtime/window_layer/shutdown.h"
#include "runtime/window_layer/runtime_state.h"

void resetProgram(ScreenSize screen) {
    runtimeState() = RuntimeState{};
    headlessPort().reset(screen);
    resetDrillState();
}

std::int32_t runProgram() {
    try {
        shutdownRuntime(drill::entryRoutine());
    } catch (const HeadlessExit& exit) {
        return exit.exitCode;
    }
}
