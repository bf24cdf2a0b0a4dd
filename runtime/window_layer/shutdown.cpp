// The end of the program.
#include "runtime/window_layer/shutdown.h"

#include <cstdlib>
#include <utility>

#include "runtime/window_layer/runtime_state.h"

void shutdownRuntime(std::int32_t exitCode) {
    RuntimeState& s = runtimeState();
    ++s.eventSuppression;
    s.loaded.clear();
    s.modalWindow.reset();
    if (Routine cleanup = std::exchange(s.exitCleanup, nullptr)) cleanup();
    port().exitProcess(exitCode);
    std::abort();  // a port's exit does not return; should one ever, the process must still end
}
