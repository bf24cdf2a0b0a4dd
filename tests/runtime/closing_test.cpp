// Loading and closing: repeated and stale destroy requests, loading a loaded window, reloading
// afresh, owners, and the loop's end.
#include <functional>
#include <variant>

#include "runtime/window_layer/life_cycle.h"
#include "runtime/window_layer/runtime_state.h"
#include "runtime/window_layer/window_services.h"
#include "tests/runtime/sequence.h"
#include "tests/runtime/test_windows.h"

namespace {

using namespace test_windows;

class Closing : public testing::Test {
protected:
    void SetUp() override { reset(); }
    static int count(const Steps& log, const std::string& step) {
        return static_cast<int>(std::count(log.begin(), log.end(), step));
    }
    // Home waits for Dialog and Dialog for Tool, whose button runs the script; the user clicks
    // through to it.
    static void nestedWaits(std::function<void()> toolScript) {
        onClick(Home, button, [] {
            loadWindow(Dialog, std::nullopt, true);
            user().note("Home's wait returned");
        });
        onClick(Dialog, button, [] {
            loadWindow(Tool, std::nullopt, true);
            user().note("Dialog's wait returned");
        });
        onClick(Tool, button, std::move(toolScript));
        user().click({Home, button});
        user().click({Dialog, button});
        user().click({Tool, button});
    }
};

TEST_F(Closing, DestroyWindowTwiceDestroysOnceAndTheSecondRequestIsDropped) {
    onClick(Home, button, [] { loadWindow(Tool); });
    onClick(Tool, button, [] {
        destroyWindow({Tool});
        destroyWindow({Tool});
        EXPECT_TRUE(headlessPort().window(Tool)) << "destroyWindow only posts its request";
    });
    user().click({Home, button});
    user().click({Tool, button});
    user().then([] {
        const Steps log = takeLog();
        EXPECT_EQ(count(log, "destroy Tool"), 1);
        EXPECT_EQ(count(log, "Tool willBeDestroyed"), 1);
        EXPECT_FALSE(headlessPort().window(Tool));
    });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

TEST_F(Closing, AStaleRequestIsDroppedAfterACloseOrAReloadGotThereFirst) {
    // Destroy requested, then the window reloaded at once: the pending request is carried out by
    // the load, which builds a fresh window that the old request must not touch.
    onClick(Home, button, [] { loadWindow(Tool); });
    onClick(Home, secondButton, [] {
        destroyWindow({Tool});
        EXPECT_TRUE(loadWindow(Tool));
    });
    user().click({Home, button});
    user().activateFromOutside(Home);
    user().then([] { takeLog(); });
    user().click({Home, secondButton});
    user().then([] {
        const Steps log = takeLog();
        EXPECT_EQ(count(log, "destroy Tool"), 1);
        EXPECT_EQ(count(log, "create Tool"), 1);
        EXPECT_TRUE(headlessPort().window(Tool)) << "the reloaded window stays";
    });
    // Destroy requested, then closed by Esc before the loop delivers the request.
    onClick(Tool, button, [] {
        destroyWindow({Tool});
        EXPECT_TRUE(runtimeState().find(Tool)->destroyRequested);
    });
    user().click({Tool, button});
    user().then([] { EXPECT_FALSE(headlessPort().window(Tool)); });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

TEST_F(Closing, LoadingALoadedWindowOnlyBringsItToTheFrontWithoutEventsOrWait) {
    onClick(Home, button, [] {
        EXPECT_TRUE(loadWindow(Tool));
        user().note("first load returned");
        EXPECT_TRUE(loadWindow(Tool, std::nullopt, true));  // modal, but loaded already: no wait
        user().note("second load returned");
    });
    user().click({Home, button});
    user().then([] {
        const Steps log = takeLog();
        EXPECT_EQ(count(log, "create Tool"), 1);
        EXPECT_EQ(count(log, "Tool creation"), 1);
        EXPECT_EQ(count(log, "second load returned"), 1);
        EXPECT_TRUE(headlessPort().window(Home)->enabled) << "the second load disabled nothing";
        EXPECT_EQ(headlessPort().activeWindow(), Tool);
    });
    user().pressCloseBox(Tool);
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

TEST_F(Closing, AReloadedWindowShowsItsDefinedValuesAgain) {
    onClick(Home, button, [] { loadWindow(Dialog, std::nullopt, true); });
    onClick(Dialog, button, [] {
        writeControlProperty({Dialog, box}, PropertyCode::content, -1, Text::constant("changed"));
        destroyWindow({Dialog});
    });
    user().click({Home, button});
    user().click({Dialog, button});
    user().click({Home, button});
    user().then([] { EXPECT_EQ(headlessPort().text({Dialog, box}), "initial"); });
    user().pressKey(Key::escape);  // closes Dialog
    user().pressKey(Key::escape);  // closes Home
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(exitCleanupRuns(), 1);
}

TEST_F(Closing, ModalWindowsAndWindowsOutOfTheTaskbarAreOwnedByTheHiddenOwner) {
    onClick(Home, button, [] { loadWindow(Tool); });
    onClick(Home, secondButton, [] { loadWindow(Dialog, Home, true); });  // a modal load ignores the parent
    user().then([] { EXPECT_FALSE(headlessPort().window(Home)->ownedByHiddenOwner); });
    user().click({Home, button});
    user().then([] { EXPECT_TRUE(headlessPort().window(Tool)->ownedByHiddenOwner); });
    user().activateFromOutside(Home);
    user().click({Home, secondButton});
    user().then([] {
        EXPECT_TRUE(headlessPort().window(Dialog)->ownedByHiddenOwner);
        EXPECT_FALSE(headlessPort().window(Home)->enabled);
        EXPECT_FALSE(headlessPort().window(Tool)->enabled) << "every other window without a parent";
        EXPECT_EQ(headlessPort().window(Dialog)->cornerEllipse, 34);
    });
    user().pressKey(Key::escape);
    user().then([] {
        EXPECT_TRUE(headlessPort().window(Home)->enabled);
        EXPECT_TRUE(headlessPort().window(Tool)->enabled);
    });
    user().pressCloseBox(Tool);
    user().pressCloseBox(Home);
    EXPECT_EQ(run(), 0);
}

TEST_F(Closing, LoadFailsForAnUnknownWindowOrAParentThatIsNotLoaded) {
    onClick(Home, button, [] {
        EXPECT_FALSE(loadWindow(999));
        EXPECT_FALSE(loadWindow(Tool, Dialog, false));
        EXPECT_FALSE(headlessPort().window(Tool));
        EXPECT_TRUE(loadWindow(Tool, Home, false));
    });
    user().click({Home, button});
    user().pressCloseBox(Tool);
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

TEST_F(Closing, TheMessageLoopReturnsAtOnceWhenNoWindowIsLeft) {
    // A window destroyed before the loop runs posts no quit request; the loop then has nothing.
    try {
        startRuntime();
        loadStartupWindow(Home);
        destroyWindow({Home}, true);
        EXPECT_FALSE(headlessPort().window(Home));
        EXPECT_EQ(headlessPort().peekMessage(), NextMessage::none);
        runMessageLoop();
        user().note("loop returned");
    } catch (const HeadlessStall& stall) {
        FAIL() << stall.what();
    }
    const Steps log = takeLog();
    EXPECT_EQ(log.back(), "loop returned");
}

TEST_F(Closing, AQuitRequestDuringANestedWaitIsLeftForTheMainLoop) {
    // Tool's routine closes everything, so the last close posts the quit request while the waits
    // are still unwinding.
    nestedWaits([] {
        destroyWindow({Home}, true);
        destroyWindow({Dialog}, true);
        destroyWindow({Tool});
    });
    EXPECT_EQ(run(), 0);
    const Steps log = takeLog();
    const auto at = [&log](const std::string& step) { return std::find(log.begin(), log.end(), step) - log.begin(); };
    EXPECT_LT(at("Dialog's wait returned"), at("Home's wait returned"));
    EXPECT_LT(at("Home's wait returned"), at("exit clean-up"));
    EXPECT_EQ(exitCleanupRuns(), 1);
}

// While Home waits for Dialog, another program asks for Home to close (an "end task", an
// automation tool). Home must stay: its routine reads Home's box once the wait is over.
TEST_F(Closing, ACloseRequestToAWindowAModalWindowDisabledIsRefused) {
    onClick(Home, button, [] {
        loadWindow(Dialog, std::nullopt, true);
        Text text = std::get<Text>(readControlProperty({Home, box}, PropertyCode::content));
        user().note("Home's box after the wait: " + std::string(text.view()));
    });
    onClick(Dialog, button, [] { destroyWindow({Dialog}); });
    user().click({Home, button});
    user().closeFromOutside(Home);
    user().closeHiddenOwnerFromOutside();  // its windows would go with it
    user().then([] {
        EXPECT_TRUE(headlessPort().window(Home));
        EXPECT_TRUE(headlessPort().window(Dialog));
        EXPECT_EQ(runtimeState().modalWindow, Dialog);
        EXPECT_EQ(count(takeLog(), "Home canClose"), 0) << "refused before any routine is asked";
    });
    user().click({Dialog, button});
    user().then([] {
        EXPECT_EQ(count(takeLog(), "Home's box after the wait: initial"), 1);
        EXPECT_TRUE(headlessPort().window(Home)->enabled);
    });
    user().closeFromOutside(Home);  // enabled again: now it closes
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(exitCleanupRuns(), 1);
}

TEST_F(Closing, AModalWindowGoneWithItsOwnerEnablesWhatItDisabled) {
    onClick(Home, button, [] {
        loadWindow(Dialog, std::nullopt, true);
        user().note("Home's wait returned");
    });
    user().click({Home, button});
    // Not by its own close: the hidden owner goes, and the windows it owns with it.
    user().then([] { headlessPort().destroyWindow(runtimeState().hiddenOwnerWindow); });
    user().then([] {
        EXPECT_FALSE(headlessPort().window(Dialog));
        EXPECT_TRUE(headlessPort().window(Home)->enabled);
        EXPECT_FALSE(runtimeState().modalWindow);
        EXPECT_EQ(count(takeLog(), "Home's wait returned"), 1);
    });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

TEST_F(Closing, AnOuterModalWindowDestroyedDuringAnInnerWaitEndsItsWaitToo) {
    nestedWaits([] {
        destroyWindow({Dialog}, true);
        user().note("Dialog destroyed");
        destroyWindow({Tool});
    });
    user().then([] {
        const Steps log = takeLog();
        const auto at = [&log](const std::string& step) { return std::find(log.begin(), log.end(), step) - log.begin(); };
        EXPECT_LT(at("Dialog destroyed"), at("Dialog's wait returned"));
        EXPECT_LT(at("Dialog's wait returned"), at("Home's wait returned"));
        EXPECT_LT(at("Home's wait returned"), static_cast<std::ptrdiff_t>(log.size()));
        EXPECT_TRUE(headlessPort().window(Home)->enabled) << "enabled once the last modal window is gone";
        EXPECT_FALSE(runtimeState().modalWindow);
    });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

// The user switched to another program and came back by clicking Dialog; the platform hands the
// activation to the window next in its order, the other program's, when Dialog goes.
TEST_F(Closing, TheWindowActiveBeforeAModalWindowIsActiveAgainAfterIt) {
    onClick(Home, button, [] {
        loadWindow(Dialog, std::nullopt, true);
        EXPECT_EQ(headlessPort().activeWindow(), Home) << "when the wait returns";
    });
    onClick(Dialog, button, [] { destroyWindow({Dialog}); });
    user().click({Home, button});
    user().switchToAnotherProgram();
    user().activateFromOutside(Dialog);
    user().click({Dialog, button});
    user().then([] { EXPECT_EQ(headlessPort().activeWindow(), Home); });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

// A window manager that refuses the program's own activations: the modal window shows inactive
// and hears of no activation until the user activates it; closing it still ends the wait.
TEST_F(Closing, AModalWindowTheWindowManagerWillNotActivateWaitsForTheUser) {
    onClick(Home, button, [] {
        loadWindow(Dialog, std::nullopt, true);
        user().note("Home's wait returned");
    });
    onClick(Dialog, button, [] { destroyWindow({Dialog}); });
    user().then([] { headlessPort().refuseActivations(); });
    user().click({Home, button});
    user().then([] {
        EXPECT_EQ(headlessPort().activeWindow(), Home) << "Dialog shown, not activated";
        ASSERT_TRUE(headlessPort().window(Dialog));
        EXPECT_TRUE(headlessPort().window(Dialog)->visible);
        const Steps log = takeLog();
        EXPECT_EQ(count(log, "Dialog activation"), 0);
        EXPECT_EQ(count(log, "Home deactivation"), 0);
    });
    user().activateFromOutside(Dialog);
    user().then([] { EXPECT_EQ(count(takeLog(), "Dialog activation"), 1) << "once the user activates it"; });
    user().click({Dialog, button});
    user().then([] {
        const Steps log = takeLog();
        EXPECT_EQ(count(log, "Home's wait returned"), 1);
        EXPECT_FALSE(headlessPort().window(Dialog));
        EXPECT_TRUE(headlessPort().window(Home)->enabled);
        EXPECT_EQ(headlessPort().activeWindow(), Home) << "handed on by the window manager as Dialog goes";
    });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

}  // namespace
