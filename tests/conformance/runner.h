// The one runner: plays a scenario on whatever port the test program links, as a user would, and
// compares what was logged with the scenario's table. Each port brings its own user, who turns the
// scenario's actions into that window system's input.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/platform/port.h"
#include "tests/conformance/scenarios.h"

namespace conformance {

class User {
public:
    // Gives the input of the action to the window system: the program's event loop takes it.
    // The handle is the window's or the control's; for keys, 0.
    virtual void perform(const Action& action, NativeHandle target) = 0;
    // The same, given while the user's earlier input still waits in the window system's queue (an
    // action given together with the one before): a user whose perform() delivers at once queues
    // this one instead, as the window system would.
    virtual void performBehind(const Action& action, NativeHandle target) { perform(action, target); }
    // Until input is there for the program: after an action (acted says so), or after the last
    // one, while the program goes on. A user who waits in vain reports the stall (stalled()
    // below) and does not return.
    virtual void waitForInput(Port& port, bool acted) = 0;
    // Before each scenario: the window system as a fresh start finds it.
    virtual void reset() {}

protected:
    ~User() = default;
};

struct Outcome {
    Steps log;
    bool ended = false;  // the program came to its end
};

// Runs the program through start-up, Home's load, the event loop and shut-down, performing the
// scenario's actions one by one whenever the program waits for input.
Outcome play(const Scenario& scenario, Port& port, User& user);

// Where a program's end cannot unwind to play() (the page is built without exception handling),
// the port's test program sets this: the program's end hands it the outcome, and it must not return.
extern void (*endsWithoutUnwinding)(const Outcome& outcome);

// For a user whose wait came to nothing: the scenario, its log so far and the expected sequence on
// the standard error, then the process ends with a failure. Never returns.
[[noreturn]] void stalled(const std::string& why);

}  // namespace conformance
