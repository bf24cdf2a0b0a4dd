// The headless window system: the focus and the message queue.
#include "runtime/platform/headless/headless_port.h"

#include <algorithm>
#include <utility>

// --- focus -------------------------------------------------------------------------------------

void HeadlessPort::setFocus(NativeHandle handle) { windows_.requestFocus(handle); }

// --- the queue ---------------------------------------------------------------------------------

void HeadlessPort::post(NativeHandle window, std::uintptr_t payload) {
    if (node(window)) messages_.post(window, payload);
}

void HeadlessPort::postQuit(std::int32_t exitCode) { messages_.postQuit(exitCode); }

NextMessage HeadlessPort::peekMessage() {
    // Waiting user input is only reported here, not taken. It ranks behind posted messages and the
    // quit request.
    return messages_.peekBefore(!input_.empty());
}

void HeadlessPort::waitForMessage() {
    // Nothing here can block: with no message and no action left, none could ever arrive, so the
    // test fails at once.
    if (peekMessage() == NextMessage::none) throw HeadlessStall("the program waits for input, and the test has none left");
}

// A posted message, else the user's next action; the quit request is the loop's to take.
bool HeadlessPort::dispatchNext() {
    if (messages_.deliverPosted(sink_, [this](NativeHandle window) { return node(window) != nullptr; })) return true;
    if (input_.empty()) return false;
    // The action leaves the queue before it runs, because it may start a nested loop, which must
    // take the next action and not this one again.
    std::function<void()> action = std::move(input_.front());
    input_.pop_front();
    action();
    return true;
}

void HeadlessPort::countStep() {
    // With a budget of 3 the fourth step throws.
    if (++steps_ > stepBudget_) throw HeadlessStall("the program ran past its step budget");
}

std::optional<std::int32_t> HeadlessPort::takeAndDispatchMessage() {
    countStep();
    // Peeked without the user's input, so an exit code is returned even while actions are still
    // queued.
    if (messages_.peek() == NextMessage::quit) return messages_.takeQuit();
    if (dispatchNext()) return std::nullopt;
    waitForMessage();
    return std::nullopt;
}
