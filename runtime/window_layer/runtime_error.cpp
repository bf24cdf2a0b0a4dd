// The fatal error report.
#include "runtime/window_layer/runtime_error.h"

#include "runtime/window_layer/error_text.h"
#include "runtime/window_layer/shutdown.h"
#include "runtime/window_layer/runtime_state.h"

void reportRuntimeError(std::string_view message, std::int32_t code) {
    RuntimeState& s = runtimeState();
    ++s.eventSuppression;  // for good: no routine runs from here on
    port().showErrorBox("错误", runtimeErrorText(message, code).view());
    s.exitCleanup = nullptr;  // the exit clean-up never runs after a fatal error
    shutdownRuntime(-1);
}

void reportOutOfMemory(std::size_t bytes) { reportRuntimeError(outOfMemoryMessage(bytes).view(), 0); }
