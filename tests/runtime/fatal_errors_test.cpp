// Every way the runtime ends the program with the fatal report: the exact box, nothing running
// while it shows, exit code -1, and no exit clean-up.
#include "runtime/window_layer/error_text.h"
#include "runtime/window_layer/event_request.h"
#include "runtime/window_layer/runtime_error.h"
#include "runtime/window_layer/window_services.h"
#include "tests/runtime/sequence.h"
#include "tests/runtime/test_windows.h"
#include "tests/support/test_heap.h"

namespace {

using namespace test_windows;

// Spelled out here instead of calling runtimeErrorText, so a change to the runtime's wording shows
// up as a failure. There is no error code line, since the errors in these tests carry no code: "m"
// gives the heading, a blank line and "错误信息：m".
std::string boxText(const std::string& message) { return "运行时出错!\r\n\r\n错误信息：" + message + "\r\n"; }

// The table tests run the program once per row, so they call reset() again inside the loop;
// otherwise a row would inherit the spoiled definitions and the message box of the row before.
class FatalErrors : public testing::Test {
protected:
    void SetUp() override { reset(); }

    // While the box shows, a click on Home's button would run its routine if events were not
    // suppressed; then the user answers the box.
    static void clickThenAnswer() {
        // Uses the second button because the first one carries the routine that causes the error.
        // Call this after queuing the click that fails: the order of the queue is what puts this
        // click while the box is open and the answer after it.
        onClick(Home, secondButton, [] { user().note("routine ran"); });
        user().click({Home, secondButton});
        user().answerMessageBox();
    }

    static void expectFatalEnd(std::int32_t exitCode, const std::string& message) {
        EXPECT_EQ(exitCode, -1);
        // Ends this function if there is not exactly one box, so that element 0 is not read from
        // an empty list.
        ASSERT_EQ(user().messageBoxes().size(), 1u);
        EXPECT_EQ(user().messageBoxes()[0].caption(), "错误");
        EXPECT_EQ(user().messageBoxes()[0].text(), boxText(message));
        const Steps log = takeLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), "routine ran"), 0) << "no routine runs while the box shows";
        EXPECT_EQ(exitCleanupRuns(), 0);
    }
};

// Each row breaks one rule in otherwise usable definitions. They are checked before anything is
// created, so no window ever exists and there is nothing to click: the box is simply answered.
TEST_F(FatalErrors, DefinitionsThatCannotBeUsed) {
    const struct {
        const char* name;
        void (*spoil)(std::vector<WindowDefinition>&);
    } table[] = {
        {"no window at all", [](auto& d) { d.clear(); }},
        {"two windows with one identifier", [](auto& d) { d[1].id = d[0].id; }},
        {"two controls with one identifier", [](auto& d) { d[0].controls[1].id = d[0].controls[0].id; }},
        {"a control with the window's own identifier", [](auto& d) { d[0].controls[0].id = d[0].ownElement; }},
        {"two controls with one name", [](auto& d) { d[0].controls[1].name = d[0].controls[0].name; }},
        {"a menu that skips a level", [](auto& d) { d[0].menu[1].level = 2; }},
    };
    for (const auto& row : table) {
        reset();
        row.spoil(definitions());
        user().answerMessageBox();
        const std::int32_t exitCode = run();
        SCOPED_TRACE(row.name);
        expectFatalEnd(exitCode, "载入窗口模板数据段出错!");
        EXPECT_TRUE(user().windows().empty());
    }
}

// Here the definitions pass their check and the failure comes later, at loading. Erasing Home
// alone leaves the other windows in the list; an empty list would give the template error of the
// previous test instead.
TEST_F(FatalErrors, AStartupWindowThatCannotBeLoaded) {
    const struct {
        const char* name;
        void (*spoil)();
    } table[] = {
        {"no definition", [] { definitions().erase(definitions().begin()); }},
        {"the platform refuses to make it", [] { user().refuseWindowCreation(); }},
    };
    for (const auto& row : table) {
        reset();
        row.spoil();
        user().answerMessageBox();
        const std::int32_t exitCode = run();
        SCOPED_TRACE(row.name);
        expectFatalEnd(exitCode, "载入启动窗口失败");
    }
}

// 999 belongs to no window or element. The second row names a real window, so the search gets past
// the window and fails at the element, with a message of its own.
TEST_F(FatalErrors, EventsNamingWhatTheDefinitionsLack) {
    const struct {
        const char* name;
        void (*raise)();
        const char* message;
    } table[] = {
        {"unknown window", [] { fireEvent(999, 0, 0); }, "找不到产生事件的窗口"},
        {"unknown element", [] { fireEvent(Home, 999, 0); }, "找不到产生事件的窗口元素"},
    };
    for (const auto& row : table) {
        reset();
        onClick(Home, button, row.raise);
        user().click({Home, button});
        clickThenAnswer();
        SCOPED_TRACE(row.name);
        expectFatalEnd(run(), row.message);
    }
}

// Dialog is defined but not loaded in these runs, while 999 is not defined at all; reading a
// property gives the same message for both. Destroying and focusing go through a different check
// with a different message.
TEST_F(FatalErrors, ReferencesToWhatIsNotLoaded) {
    const struct {
        const char* name;
        void (*use)();
        const char* message;
    } table[] = {
        {"writing a box of a window not loaded",
         [] { writeControlProperty({Dialog, box}, PropertyCode::content, -1, Text::constant("x")); }, "控件所在的窗口未被载入"},
        {"reading a box of a window not loaded", [] { readControlProperty({Dialog, box}, PropertyCode::content); },
         "控件所在的窗口未被载入"},
        {"a window that is not the program's", [] { readControlProperty({999, box}, PropertyCode::content); },
         "控件所在的窗口未被载入"},
        {"destroying a window not loaded", [] { destroyWindow({Dialog}); }, "窗口或控件不存在或未被载入"},
        {"focusing a control of a window not loaded", [] { setFocus({Dialog, button}); }, "窗口或控件不存在或未被载入"},
    };
    for (const auto& row : table) {
        reset();
        onClick(Home, button, row.use);
        user().click({Home, button});
        clickThenAnswer();
        SCOPED_TRACE(row.name);
        expectFatalEnd(run(), row.message);
    }
}

TEST_F(FatalErrors, MemoryExhaustedWhileATextIsMade) {
    CountingTextHeap heap;
    // The refusal is armed inside the routine, just before the read, so it hits the block for that
    // text and not one made during start-up. "initial" has 7 letters, and the terminator makes it
    // the 8 bytes named in the report.
    onClick(Home, button, [&heap] {
        heap.refuseNextBlock();
        readControlProperty({Home, box}, PropertyCode::content);  // "initial": 8 bytes with its end
    });
    user().click({Home, button});
    clickThenAnswer();
    expectFatalEnd(run(), "分配 8 字节内存失败!");
    // The fatal end must also give back the text blocks that were made before the refusal.
    EXPECT_EQ(heap.liveBlocks(), 0);
}

TEST(RuntimeErrorText, HasTheCodeLineOnlyForANonZeroCode) {
    EXPECT_EQ(runtimeErrorText("m", 0).view(), "运行时出错!\r\n\r\n错误信息：m\r\n");
    EXPECT_EQ(runtimeErrorText("m", -5).view(), "运行时出错!\r\n\r\n错误代码：-5\r\n\r\n错误信息：m\r\n");
    // An empty message drops its line as well, so the text ends with the blank line after the
    // code.
    EXPECT_EQ(runtimeErrorText("", 7).view(), "运行时出错!\r\n\r\n错误代码：7\r\n\r\n");
}

}  // namespace
