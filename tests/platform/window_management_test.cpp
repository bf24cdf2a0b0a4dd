// The window management the imitating ports share, on its own: what it reports, in which order,
// and what it decides, for a few windows and controls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/platform/window_management.h"
#include "tests/runtime/sequence.h"
#include "tests/support/ignoring_port_events.h"

namespace {

// Windows A, B and C, owner-less; D is owned by A; X is another program's. a1 and a2 are A's
// controls, b1 is B's, d1 is D's.
enum : NativeHandle { A = 1, B, C, D, X, a1, a2, b1, d1 };

std::string nameOf(NativeHandle handle) {
    static const char* const names[] = {"-", "A", "B", "C", "D", "X", "A.a1", "A.a2", "B.b1", "D.d1"};
    return handle < std::size(names) ? names[handle] : "?";
}

class Recorder final : public IgnoringPortEvents {
public:
    Steps log;
    std::function<void(NativeHandle, bool)> onActivation;  // what the runtime does when it hears

    void activationChanged(NativeHandle window, bool active) override {
        log.push_back((active ? "activation " : "deactivation ") + nameOf(window));
        if (onActivation) onActivation(window, active);
    }
    void gotFocus(NativeHandle handle) override { log.push_back("gotFocus " + nameOf(handle)); }
    void lostFocus(NativeHandle handle) override { log.push_back("lostFocus " + nameOf(handle)); }
};

class WindowManagementTest : public testing::Test {
protected:
    WindowManagement windows;
    Recorder events;

    void SetUp() override { build(); }

    // A, B, C and D on screen, in the z-order C, B, A, D (front first; D never activated); C is
    // active. The log starts empty.
    void build() {
        windows = WindowManagement();
        windows.setSink(&events);
        windows.onFocusMoving([this](NativeHandle handle) { events.log.push_back("focus " + nameOf(handle)); });
        for (NativeHandle window : {A, B, C}) windows.addWindow(window, 0);
        windows.addWindow(D, A);
        windows.addControl(a1, A, true);
        windows.addControl(a2, A, true);
        windows.addControl(b1, B, true);
        windows.addControl(d1, D, true);
        for (NativeHandle window : {A, B, C, D}) windows.setVisible(window, true);
        windows.activate(A);
        windows.moveFocus(a1);
        windows.activate(B);
        windows.activate(C);
        events.log.clear();
    }
    Steps take() { return std::exchange(events.log, {}); }
};

TEST_F(WindowManagementTest, ActivationReportsTheOldWindowsDeactivationThenTheFocusThenTheActivation) {
    windows.activate(A);
    EXPECT_TRUE(sameSequence(take(), {"deactivation C", "focus A", "lostFocus C", "gotFocus A", "activation A"}));
    EXPECT_EQ(windows.zOrder().front(), A);

    windows.activate(A);  // already active: nothing
    windows.activate(0);  // the program loses the activation: the focus leaves with it
    EXPECT_TRUE(sameSequence(take(), {"deactivation A", "lostFocus A"}));
    EXPECT_EQ(windows.active(), 0u);
    EXPECT_EQ(windows.focus(), 0u);
}

TEST_F(WindowManagementTest, WhatTheRuntimeDoesWhileItHearsOfAChangeIsNotUndone) {
    struct Case {
        const char* name;
        std::function<void(WindowManagement&, NativeHandle, bool)> runtime;
        Steps expected;
        NativeHandle activeAfter;
    };
    const Case cases[] = {
        // C's deactivation routine activates B: A, active for that moment, is deactivated, and
        // its activation, stale by then, is not reported.
        {"activates another window on a deactivation",
         [](WindowManagement& w, NativeHandle window, bool active) {
             if (window == C && !active) w.activate(B);
         },
         {"deactivation C", "deactivation A", "focus B", "lostFocus C", "gotFocus B", "activation B"},
         B},
        // C's deactivation routine destroys A: nothing more is reported.
        {"destroys the window being activated",
         [](WindowManagement& w, NativeHandle window, bool active) {
             if (window == C && !active) w.forget(A);
         },
         {"deactivation C"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        events.onActivation = [&](NativeHandle window, bool active) { c.runtime(windows, window, active); };
        windows.activate(A);
        events.onActivation = nullptr;
        EXPECT_TRUE(sameSequence(take(), c.expected));
        EXPECT_EQ(windows.active(), c.activeAfter);
    }
}

TEST_F(WindowManagementTest, TheProgramsFocusRequestActivatesTheWindowFirstUnlessAnotherProgramIsInFront) {
    windows.requestFocus(b1);
    EXPECT_TRUE(sameSequence(take(), {"deactivation C", "focus B", "lostFocus C", "gotFocus B", "activation B",
                                      "focus B.b1", "lostFocus B", "gotFocus B.b1"}));

    windows.addForeignWindow(X);
    windows.anotherProgramToFront(X);
    EXPECT_TRUE(sameSequence(take(), {"deactivation B", "lostFocus B.b1"}));
    EXPECT_FALSE(windows.programMayActivate());
    windows.requestFocus(a1);  // refused: the program is in the background
    EXPECT_TRUE(take().empty());
    windows.activate(A);  // the user clicks A: the program is in front again
    EXPECT_TRUE(windows.programMayActivate());
    EXPECT_EQ(windows.active(), A);

    WindowManagement refusing;
    refusing.refuseActivations();
    EXPECT_FALSE(refusing.programMayActivate());
}

// When the active window goes, the frontmost other window that is on screen and enabled gets the
// activation; the port's own way of activating may be refused, and then the next one is tried.
TEST_F(WindowManagementTest, TheActiveWindowGoingHandsTheActivationOn) {
    struct Case {
        const char* name;
        std::function<void(WindowManagement&)> before;
        bool refuse;  // the port's activation does nothing (a window manager refusing it)
        NativeHandle activeAfter;
        bool programInFront;
    };
    const Case cases[] = {
        {"to the next in the z-order", [](WindowManagement&) {}, false, B, true},
        {"past a disabled one", [](WindowManagement& w) { w.setEnabled(B, false); }, false, A, true},
        {"past a hidden one", [](WindowManagement& w) { w.setVisible(B, false); }, false, A, true},
        {"to none when none is left",
         [](WindowManagement& w) {
             for (NativeHandle window : {A, B, D}) w.setVisible(window, false);
         },
         false, 0, true},
        {"to another program's window in front of the others",
         [](WindowManagement& w) {
             w.addForeignWindow(X);
             w.anotherProgramToFront(X);
             w.activate(C);  // the user comes back to C
         },
         false, 0, false},
        {"to none when every activation is refused", [](WindowManagement&) {}, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        c.before(windows);
        std::vector<NativeHandle> tried;
        windows.setVisible(C, false);
        windows.handOnActivation(C, [&](NativeHandle next) {
            tried.push_back(next);
            if (!c.refuse) windows.activate(next);
        });
        EXPECT_EQ(windows.active(), c.activeAfter);
        EXPECT_EQ(windows.programMayActivate(), c.programInFront);
        if (c.refuse) {
            EXPECT_EQ(tried, (std::vector<NativeHandle>{B, A, D}));
        }
    }
}

TEST_F(WindowManagementTest, OwnedWindowsAreNamedForDestructionAndAForgottenWindowTakesItsControlsAlong) {
    EXPECT_EQ(windows.ownedWindows(A), std::vector<NativeHandle>{D});
    EXPECT_TRUE(windows.ownedWindows(B).empty());
    EXPECT_TRUE(windows.ownedWindows(0).empty());

    windows.activate(A);
    windows.moveFocus(a1);
    take();
    windows.forget(a1);  // a control on its own: the focus goes quietly
    EXPECT_EQ(windows.focus(), 0u);
    EXPECT_TRUE(windows.knows(A));
    windows.forget(A);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(windows.active(), 0u);
    for (NativeHandle gone : {A, a1, a2}) EXPECT_FALSE(windows.knows(gone));
    EXPECT_TRUE(windows.knows(D));  // owned windows are the port's to destroy first
    EXPECT_EQ(windows.zOrder(), (std::vector<NativeHandle>{C, B, D}));
}

TEST_F(WindowManagementTest, OnlyEnabledControlsOfEnabledWindowsTakeInput) {
    struct Case {
        bool windowEnabled, controlEnabled;
        bool window, control;  // what takes input
    };
    for (const Case c : {Case{true, true, true, true}, Case{true, false, true, false}, Case{false, true, false, false},
                         Case{false, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "window " << c.windowEnabled << ", control " << c.controlEnabled);
        windows.setEnabled(A, c.windowEnabled);
        windows.setEnabled(a1, c.controlEnabled);
        EXPECT_EQ(windows.takesInput(A), c.window);
        EXPECT_EQ(windows.takesInput(a1), c.control);
    }
    EXPECT_FALSE(windows.takesInput(99));  // nothing the program knows
}

}  // namespace
