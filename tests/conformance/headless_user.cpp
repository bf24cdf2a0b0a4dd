// The user of the headless window system: its own queued actions, taken by the program's loop.
#include "runtime/platform/headless/headless_port.h"
#include "tests/conformance/user.h"

namespace conformance {
namespace {

// Plays the user's part of a scenario by passing each action to the matching HeadlessPort call.
// portUnderTest hands out this user together with headlessPort(), the port those calls go to, so
// input and program meet there.
class HeadlessUser final : public User {
public:
    void reset() override { headlessPort().reset(); }
    void perform(const Action& action, NativeHandle) override {
        HeadlessPort& port = headlessPort();
        switch (action.kind) {
            case Action::click: port.click({action.window, action.element}); break;
            case Action::pressKey: port.pressKey(action.key, action.shift); break;
            case Action::pressCloseBox: port.pressCloseBox(action.window); break;
            case Action::chooseMenuItem: port.chooseMenuItem(action.window, action.position); break;
            case Action::activateFromOutside: port.activateFromOutside(action.window); break;
            case Action::closeFromOutside: port.closeFromOutside(action.window); break;
            default: break;
        }
    }
    void waitForInput(Port& port, bool) override {
        // A HeadlessStall ends here: its text goes to stalled() and the exception does not travel
        // on to the caller.
        try {
            port.waitForMessage();
        } catch (const HeadlessStall& stall) {
            stalled(stall.what());
        }
    }
};

}  // namespace

PortUnderTest portUnderTest() {
    // Static, so the user still exists after the function returns.
    static HeadlessUser user;
    return {headlessPort(), user, "the headless window system"};
}

}  // namespace conformance
