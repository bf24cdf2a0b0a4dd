// The program's windows and keys as a user meets them: Esc, Enter, Tab, the about window, and a
// fatal error in the middle of a session.
#include "drill/drill_state.h"
#include "runtime/window_layer/runtime_state.h"
#include "tests/program/program_fixture.h"

namespace {

// Each test queues the user's actions and the checks given to then(), and runProgram() afterwards
// plays them in that order. Expectations outside then() that follow runProgram() therefore see the
// state after the program has ended. A script has to close the windows it opened, or end in a
// fatal error, for runProgram() to return.
class WindowsAndKeys : public ProgramTest {};

TEST_F(WindowsAndKeys, EscInMainWindowEndsTheProgramWithTheExitCleanUpOnce) {
    poseAddition();
    user().pressKey(Key::escape);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(user().windows().empty());
    EXPECT_FALSE(drill::problemText.present()) << "the exit clean-up released the problem";
    EXPECT_EQ(runtimeState().exitCleanup, nullptr) << "and cannot run again";
    // The problem posed above took heap memory, so zero here means the whole session gave its
    // blocks back.
    EXPECT_EQ(heap.liveBlocks(), 0);
    EXPECT_TRUE(user().enteredProgramFolder());
}

TEST_F(WindowsAndKeys, EnterDoesNothingAnywhere) {
    poseAddition();
    user().type("38");
    user().pressKey(Key::enter);
    then([] {
        EXPECT_EQ(box(MainWindow::编辑框1), "27+11=38") << "no line break, no judging";
        EXPECT_FALSE(isOpen(CorrectWindow::id));
    });
    user().click(MainWindow::按钮1);
    user().pressKey(Key::enter);
    then([] { EXPECT_TRUE(isOpen(CorrectWindow::id)) << "Enter does not click OK either"; });
    // Enter left the verdict window open, so Esc closes that one first and the main window can
    // close after it.
    user().pressKey(Key::escape);
    closeMainWindow();
    EXPECT_EQ(runProgram(), 0);
}

TEST_F(WindowsAndKeys, TabWalksMainWindowsBoxesAndButtonsAndWraps) {
    // The focus starts in 编辑框1, so the list begins with its successor and ends with 编辑框1 itself:
    // the tenth Tab is the one that wraps, from 按钮5.
    const ElementRef cycle[] = {MainWindow::编辑框2, MainWindow::编辑框3, MainWindow::编辑框4, MainWindow::编辑框5,
                                MainWindow::按钮1,   MainWindow::按钮2,   MainWindow::按钮3,   MainWindow::按钮4,
                                MainWindow::按钮5,   MainWindow::编辑框1};
    for (ElementRef next : cycle) {
        user().pressKey(Key::tab);
        // The check runs after this loop is over, so it must hold its own copy of next.
        then([next] { EXPECT_EQ(user().focusedControl(), next); });
    }
    // The reverse step from 编辑框1 wraps the other way, back to 按钮5.
    user().pressKey(Key::tab, true);
    then([] { EXPECT_EQ(user().focusedControl(), MainWindow::按钮5); });
    closeMainWindow();
    EXPECT_EQ(runProgram(), 0);
}

TEST_F(WindowsAndKeys, TheAboutWindowOpensFromTheMenuAndClosesEveryWay) {
    // The menu's items count from 0: "关于软件" is 0, "说明" is 1; the drop-down itself does nothing.
    user().chooseMenuItem(MainWindow::id, 0);
    then([] { EXPECT_FALSE(isOpen(AboutWindow::id)); });
    const auto closeByOk = [] { user().click(AboutWindow::按钮1); };
    const auto closeByBox = [] { user().pressCloseBox(AboutWindow::id); };
    const auto closeByEsc = [] { user().pressKey(Key::escape); };
    // The unary plus turns each captureless lambda into a plain function pointer; without it the
    // three have different types and the braced list does not compile.
    for (auto close : {+closeByOk, +closeByBox, +closeByEsc}) {
        user().chooseMenuItem(MainWindow::id, 1);
        then([] {
            const auto about = user().window(AboutWindow::id);
            // A failure leaves only this lambda, before about is dereferenced; the queued steps
            // after it still run.
            ASSERT_TRUE(about);
            // A 280 x 166 window centred on 1024 x 768: left 372, top 301.
            EXPECT_EQ(about->left, (1024 - 280) / 2);
            EXPECT_EQ(about->top, (768 - 166) / 2);
            EXPECT_TRUE(about->active);
            EXPECT_FALSE(isEnabled(MainWindow::id));
            EXPECT_TRUE(hasFocus(AboutWindow::按钮1));
            EXPECT_EQ(box(AboutWindow::标签1).substr(0, 2), "\r\n") << "the text begins with an empty line";
        });
        user().pressKey(Key::tab);
        then([] { EXPECT_TRUE(hasFocus(AboutWindow::按钮1)) << "its only tab stop"; });
        user().click(MainWindow::按钮2);  // MainWindow takes nothing meanwhile
        then([] { EXPECT_EQ(box(MainWindow::编辑框1), ""); });
        close();
        // The next round uses MainWindow's menu again, so every way of closing must leave it
        // enabled.
        then([] {
            EXPECT_FALSE(isOpen(AboutWindow::id));
            EXPECT_TRUE(isActive(MainWindow::id));
            EXPECT_TRUE(isEnabled(MainWindow::id));
        });
    }
    closeMainWindow();
    EXPECT_EQ(runProgram(), 0);
}

TEST_F(WindowsAndKeys, VerdictWindowsHaveNoCloseBoxButCloseOnEscLikeOk) {
    poseAddition();
    user().type("38");
    user().click(MainWindow::按钮1);
    user().pressCloseBox(CorrectWindow::id);  // there is none to press
    then([] { EXPECT_TRUE(isOpen(CorrectWindow::id)); });
    user().pressKey(Key::escape);
    then([] {
        EXPECT_FALSE(isOpen(CorrectWindow::id));
        // 27+11=38 is right, so the right answers' counter goes from nothing to 1, though Esc
        // closed the verdict instead of OK.
        EXPECT_EQ(box(MainWindow::编辑框2), "1");
    });
    closeMainWindow();
    EXPECT_EQ(runProgram(), 0);
}

TEST_F(WindowsAndKeys, MemoryRunningOutMidSessionShowsTheErrorAndEndsWithoutTheCleanUp) {
    poseAddition();
    user().type("38");
    // Queued rather than called directly, so that the refusal meets the first allocation after the
    // typing and not an earlier one.
    then([this] { heap.refuseNextBlock(); });
    user().click(MainWindow::按钮1);  // judging first writes the result 38: 3 bytes
    user().click(MainWindow::按钮3);  // while the box shows, nothing runs
    user().answerMessageBox();
    EXPECT_EQ(runProgram(), -1);
    // Stops the test here if there is no box, since the lines below index the first one.
    ASSERT_EQ(user().messageBoxes().size(), 1u);
    EXPECT_EQ(user().messageBoxes()[0].caption(), "错误");
    EXPECT_EQ(user().messageBoxes()[0].text(), "运行时出错!\r\n\r\n错误信息：分配 3 字节内存失败!\r\n");
    EXPECT_EQ(drill::currentOperator.view(), "+") << "subtraction never ran";
    EXPECT_TRUE(drill::problemText.present()) << "the exit clean-up did not run";
    // With no exit clean-up the global still holds the problem, so it is emptied by hand, after
    // the check above, to keep it out of later tests.
    drill::problemText = Text();
}

}  // namespace
