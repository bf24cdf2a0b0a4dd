#include "runtime/window_layer/event_loop.h"

#include "runtime/window_layer/runtime_state.h"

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
        if (modal && next == NextMessage::quit) return;
        // The quit request's value is always 0 here; the entry routine's result ends the process.
        if (port().takeAndDispatchMessage()) return;
    }
}
