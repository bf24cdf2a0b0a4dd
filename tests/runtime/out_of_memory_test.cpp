// Memory running out for good: the text heap refuses a block and the C++ allocator fails from then
// on too. The fatal report must still show its box and end the process with -1, so nothing on its
// way may allocate. A program of its own, as it replaces the global allocator.
#include <gtest/gtest.h>

#include "runtime/window_layer/window_services.h"
#include "tests/runtime/test_windows.h"
#include "tests/support/checked_allocator.h"
#include "tests/support/test_heap.h"

namespace {

using namespace test_windows;

TEST(OutOfMemory, TheReportShowsItsBoxWithNothingLeftToAllocate) {
    reset();
    CountingTextHeap heap;
    onClick(Home, button, [&heap] {
        failAllocationsAfter(0);
        heap.refuseNextBlock();
        readControlProperty({Home, box}, PropertyCode::content);  // "initial": 8 bytes with its end
    });
    user().click({Home, button});
    user().answerMessageBox();
    std::int32_t exitCode = 0;
    try {
        exitCode = run();
    } catch (const std::bad_alloc&) {
        allowAllocations();
        FAIL() << "the report itself needed memory";
    }
    allowAllocations();
    EXPECT_EQ(exitCode, -1);
    ASSERT_EQ(user().messageBoxes().size(), 1u);
    EXPECT_EQ(user().messageBoxes()[0].caption(), "错误");
    EXPECT_EQ(user().messageBoxes()[0].text(), "运行时出错!\r\n\r\n错误信息：分配 8 字节内存失败!\r\n");
    EXPECT_EQ(exitCleanupRuns(), 0);
}

}  // namespace
