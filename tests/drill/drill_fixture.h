// The drill's tests start from the program's first moment: drill state zero, MainWindow open with
// its initial boxes, nothing logged.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drill/drill_state.h"
#include "tests/support/drill_reset.h"
#include "drill/window_ids.h"
#include "runtime/window_layer/window_services.h"
#include "tests/support/recording_windows.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_heap.h"

class DrillTest : public testing::Test {
protected:
    void SetUp() override {
        SeedAimingClock::install();
        resetDrillState();
        windows().reset();
        loadWindow(MainWindow::id);
        // Loading MainWindow is itself logged, so the log is emptied last; otherwise a test's own
        // takeLog would begin with that entry.
        windows().takeLog();
    }

    void TearDown() override {
        // This text is a global that outlives the test. It must let go of its block before the
        // count, or a problem still on show would be counted as a leak.
        drill::problemText = Text();
        EXPECT_EQ(heap.liveBlocks(), 0) << "every owned text is released";
    }

    static RecordingWindows& windows() { return RecordingWindows::instance(); }
    static std::string boxText(ElementRef box) { return windows().box(box).text; }
    static void typeInto(ElementRef box, std::string text) { windows().box(box).text = std::move(text); }

    // As a member it is made anew for each test, before SetUp, and still exists when TearDown
    // counts its blocks.
    CountingTextHeap heap;
};

using Log = std::vector<std::string>;
