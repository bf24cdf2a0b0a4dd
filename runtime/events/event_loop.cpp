/*
 * Dispatches messages until one yields an exit code or, in modal form, the modal window is gone.
 */
#include "runtime/events/event_loop.h"

#include "runtime/windows/runtime_state.h"

void runEventLoop(LoopForm form) {
    RuntimeState& s = runtimeState();
    const bool modal = form == LoopForm::modal;
    for (;;) {
        if (modal && !s.modalWindow) return;
        const NextMessage next = port().peekMessage();
        if (next == NextMessage::none) {
            port().waitForMessage();
            continue;
        }
        // Returning before the take leaves quitExitCode untouched and the quit to the enclosing
        // loop.
        if (modal && next == NextMessage::quit) return;
        if (const auto exitCode = port().takeAndDispatchMessage()) {
            s.quitExitCode = *exitCode;
            return;
        }
    }
}
