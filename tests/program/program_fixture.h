// Whole-program tests: the real drill, window definitions and runtime on the headless window
// system, driven as a user would drive the program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "drill/window_ids.h"
#include "tests/support/headless_program.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_heap.h"

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        SeedAimingClock::install();
        resetProgram();
    }

    static HeadlessPort& user() { return headlessPort(); }
    // Checks made when the event loop reaches them, between the user's actions.
    template <class Check>
    static void then(Check check) { user().then(check); }
    static std::string box(ElementRef control) { return user().text(control); }
    static bool isEnabled(WindowId window) { return user().window(window) && user().window(window)->enabled; }
    static bool isActive(WindowId window) { return user().activeWindow() == window; }
    static bool isOpen(WindowId window) { return user().window(window).has_value(); }
    static bool hasFocus(ElementRef control) { return user().focusedControl() == control; }

    // Poses 27+11= (seed 1 over the default range) by a click on "+".
    static void poseAddition() {
        then([] { SeedAimingClock::aimNextSeed(1); });
        user().click(MainWindow::按钮2);
    }
    static void closeMainWindow() { user().pressCloseBox(MainWindow::id); }

    CountingTextHeap heap;
};
