// The order of events and requests through a load, a modal wait, a destroy and shut-down.
#include <utility>

#include "runtime/windows/window_services.h"
#include "tests/runtime/sequence.h"
#include "tests/runtime/test_windows.h"

namespace {

using namespace test_windows;

// Each test first queues what the user will do and only then calls run(), which plays the queue
// while the program works. Checks that need a state from the middle of the run therefore sit in
// user().then steps, and takeLog() both returns the steps noted so far and empties the log.
class EventOrder : public testing::Test {
protected:
    void SetUp() override { reset(); }
};

// Loading the first window: created with events suppressed, then creation, moved and resized,
// then shown, which focuses it (the focus rule picks its first tab stop) and activates it.
const Steps startUp = {
    "create Home",
    "Home creation",
    "Home moved",
    "Home resized",
    "show Home",
    "focus Home",
    "Home gotFocus",
    "focus Home.按钮1",
    "Home lostFocus",
    "Home firstActivation",
    "Home activation",
};

TEST_F(EventOrder, StartUpLoadsTheFirstWindowAndShutDownRunsTheExitCleanUpOnce) {
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
    // Copied because startUp is shared by the tests. The whole log is compared, so one extra or
    // misplaced event anywhere between loading and clean-up fails the test.
    Steps expected = startUp;
    expected.insert(expected.end(), {
                                        "Home canClose",
                                        "destroy Home",
                                        "Home deactivation",
                                        "Home willBeDestroyed",
                                        "exit clean-up",
                                    });
    EXPECT_TRUE(sameSequence(takeLog(), expected));
    EXPECT_EQ(exitCleanupRuns(), 1);
}

// The modal loadWindow returns only after Dialog is gone, so Home's routine stays suspended
// through the whole wait. destroyWindow, by contrast, returns at once: its request is carried out
// after Dialog's routine has ended, which is why "destroy returned" comes before "enable Home
// true".
TEST_F(EventOrder, AModalLoadActivatesItsWindowBeforeDisablingTheOthersAndWaiting) {
    onClick(Home, button, [] {
        user().note("routine: load Dialog");
        EXPECT_TRUE(loadWindow(Dialog, std::nullopt, true));
        user().note("routine: load returned");
    });
    onClick(Dialog, button, [] {
        user().note("routine: destroy Dialog");
        destroyWindow({Dialog});
        user().note("routine: destroy returned");
    });
    // Home's routine is still inside loadWindow when the second click arrives, so the modal wait
    // has to handle it. Esc comes after the load has returned and closes Home, which ends run().
    user().click({Home, button});
    user().click({Dialog, button});
    user().pressKey(Key::escape);
    run();
    Steps log = takeLog();
    // Drops the eleven start-up steps by count; their order is checked by the start-up test.
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(startUp.size()));
    EXPECT_TRUE(sameSequence(log, {
                                      "routine: load Dialog",
                                      "create Dialog",
                                      "Dialog creation",
                                      "Dialog moved",
                                      "Dialog resized",
                                      "show Dialog",
                                      "Home deactivation",
                                      "focus Dialog",
                                      "Dialog gotFocus",
                                      "focus Dialog.按钮1",
                                      "Dialog lostFocus",
                                      "Dialog firstActivation",
                                      "Dialog activation",
                                      "enable Home false",
                                      // the wait: the user clicks OK
                                      "routine: destroy Dialog",
                                      "routine: destroy returned",
                                      // the posted request, once the routine has returned;
                                      // Home is activated while the program still holds the
                                      // foreground, then Dialog goes
                                      "enable Home true",
                                      "Dialog deactivation",
                                      "focus Home",
                                      "Home gotFocus",
                                      "focus Home.按钮1",  // remembered from its deactivation
                                      "Home lostFocus",
                                      "Home activation",
                                      "destroy Dialog",
                                      "Dialog willBeDestroyed",
                                      "routine: load returned",
                                      // Esc in Home
                                      "Home canClose",
                                      "destroy Home",
                                      "Home deactivation",
                                      "Home willBeDestroyed",
                                      "exit clean-up",
                                  }));
}

TEST_F(EventOrder, FirstActivationComesOncePerLoadJustBeforeTheFirstActivation) {
    onClick(Home, button, [] { loadWindow(Tool); });
    user().click({Home, button});  // Tool opens beside Home, not modal
    // Going to Home and back gives Tool a plain activation within its first load. The takeLog()
    // that follows discards everything up to here, so the counts below cover the second load
    // alone.
    user().activateFromOutside(Home);
    user().activateFromOutside(Tool);
    user().then([] { takeLog(); });
    user().pressCloseBox(Tool);
    user().click({Home, button});  // loaded again: a new load, a new first activation
    user().pressKey(Key::escape);
    user().then([] {
        int firstActivations = 0, activations = 0;
        for (const std::string& step : takeLog()) {
            // Each comparison adds 0 or 1, so the totals are the numbers of matching steps.
            firstActivations += step == "Tool firstActivation";
            activations += step == "Tool activation";
        }
        EXPECT_EQ(firstActivations, 1);
        EXPECT_EQ(activations, 1);
    });
    // The Esc before the count went to Tool, the window just loaded; with Home active, this one
    // closes Home and lets run() end.
    user().activateFromOutside(Home);
    user().pressKey(Key::escape);
    run();
}

// Armed by a queued step and cleared by the activation routine that uses it, so a single
// activation of Home switches to Tool. If it stayed set, closing Tool at the end would activate
// Home and load Tool again.
bool switchToTool = false;

TEST_F(EventOrder, ActivationChangesWhileAnActivationEventRunsRaiseNothing) {
    // Home's activation routine activates Tool: Tool's activation then raises no event.
    switchToTool = false;
    // The first pair with the event's number decides, so this one goes in front.
    auto& homeEvents = definitions()[0].events;
    // This routine takes the place of the one that would have logged the activation, so it has to
    // note "Home activation" itself.
    homeEvents.insert(homeEvents.begin(), {Event::activation, [] {
                                               user().note("Home activation");
                                               if (std::exchange(switchToTool, false)) loadWindow(Tool);
                                           }});
    // The first load of Tool happens with the flag still false. By the time the activation routine
    // calls loadWindow, Tool is already open, so the call merely activates it: the expected steps
    // hold no "create Tool".
    onClick(Home, button, [] { loadWindow(Tool); });
    user().click({Home, button});
    user().then([] {
        takeLog();
        switchToTool = true;
    });
    user().activateFromOutside(Home);
    user().then([] {
        // Focus still moves and gotFocus and lostFocus still come; what is missing is "Home
        // deactivation" and "Tool activation", both of which would have been raised during Home's
        // activation routine.
        EXPECT_TRUE(sameSequence(takeLog(), {
                                                "Tool deactivation",
                                                "focus Home",
                                                "Home gotFocus",
                                                "focus Home.按钮1",
                                                "Home lostFocus",
                                                "Home activation",
                                                "focus Tool",
                                                "Tool gotFocus",
                                                "focus Tool.按钮1",
                                                "Tool lostFocus",
                                            }));
        // The switch itself did take place; the events alone were held back.
        EXPECT_EQ(headlessPort().activeWindow(), Tool);
    });
    user().pressCloseBox(Tool);
    user().pressKey(Key::escape);
    run();
}

}  // namespace
