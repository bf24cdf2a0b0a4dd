// The judge flow end to end, as a user does it: pose, answer, judge, close the verdict, go on.
#include "drill/drill_state.h"
#include "tests/program/program_fixture.h"

namespace {

// Runs the whole program on a simulated screen and follows what judging an answer leads to: the
// verdict window, the counters, the focus and the next problem. Each test first queues its clicks,
// keys and then() checks, and they take effect in that order once runProgram() is called at the
// end. The checks therefore see the state as it stands at their turn, not at the time they are
// written down. Closing MainWindow has to be the last action queued, because it ends the loop that
// runProgram() waits on.
class JudgingFlow : public ProgramTest {};

TEST_F(JudgingFlow, AtStartTheFocusIsInTheProblemBoxAndTheRangeIs0To30) {
    then([] {
        const auto main = user().window(MainWindow::id);
        ASSERT_TRUE(main);
        // The window is 358 by 262 on a screen of 1024 by 768, so centring puts it at left 333,
        // top 253.
        EXPECT_EQ(main->left, (1024 - 358) / 2);
        EXPECT_EQ(main->top, (768 - 262) / 2);
        EXPECT_TRUE(main->active);
        EXPECT_TRUE(hasFocus(MainWindow::编辑框1));
        EXPECT_EQ(box(MainWindow::编辑框4), "0");
        EXPECT_EQ(box(MainWindow::编辑框5), "30");
        EXPECT_EQ(box(MainWindow::编辑框1), "");
    });
    closeMainWindow();
    EXPECT_EQ(runProgram(), 0);
}

TEST_F(JudgingFlow, ARightAnswerShowsCorrectWindowModallyThenCountsAndPosesTheNext) {
    poseAddition();
    then([] {
        EXPECT_EQ(box(MainWindow::编辑框1), "27+11=");
        EXPECT_TRUE(hasFocus(MainWindow::编辑框1));
        EXPECT_EQ(user().selection(MainWindow::编辑框1).start, 6) << "the caret stands behind the problem";
        EXPECT_EQ(user().selection(MainWindow::编辑框1).length, 0);
    });
    // No click into the box is needed: the focus is there and the caret stands at 6, behind
    // "27+11=", so the typed digits give "27+11=38".
    user().type("38");
    user().click(MainWindow::按钮1);
    then([] {
        const auto verdict = user().window(CorrectWindow::id);
        ASSERT_TRUE(verdict);
        EXPECT_EQ(verdict->left, (1024 - 176) / 2);
        EXPECT_EQ(verdict->top, (768 - 174) / 2);
        EXPECT_EQ(verdict->cornerEllipse, 34);
        EXPECT_TRUE(verdict->ownedByHiddenOwner) << "no taskbar button of its own";
        EXPECT_TRUE(isActive(CorrectWindow::id));
        EXPECT_FALSE(isEnabled(MainWindow::id));
        EXPECT_TRUE(hasFocus(CorrectWindow::按钮1));
        EXPECT_EQ(box(CorrectWindow::编辑框1), "(*^__^*)");
        EXPECT_EQ(box(MainWindow::编辑框2), "") << "the counters show only once the verdict is closed";
    });
    // A disabled MainWindow takes nothing: its buttons, its menu, typing.
    user().click(MainWindow::按钮3);
    user().click(MainWindow::按钮1);
    user().chooseMenuItem(MainWindow::id, 1);
    then([] {
        EXPECT_EQ(box(MainWindow::编辑框1), "27+11=38");
        EXPECT_FALSE(isOpen(AboutWindow::id));
        // The count rises at judging, while 编辑框2 is still empty. A 2 here would mean that the
        // second click on 按钮1 had reached the disabled window.
        EXPECT_EQ(drill::rightCount, 1);
    });
    // Queued rather than called directly, so that it comes after seed 1 has posed 27+11= and
    // before closing the verdict poses the next problem.
    then([] { SeedAimingClock::aimNextSeed(2026); });
    user().click(CorrectWindow::按钮1);
    then([] {
        EXPECT_FALSE(isOpen(CorrectWindow::id));
        EXPECT_TRUE(isEnabled(MainWindow::id));
        EXPECT_TRUE(isActive(MainWindow::id));
        EXPECT_EQ(box(MainWindow::编辑框2), "1");
        EXPECT_EQ(box(MainWindow::编辑框3), "0");
        EXPECT_EQ(box(MainWindow::编辑框1), "3+19=") << "the next problem of the same operation";
        EXPECT_TRUE(hasFocus(MainWindow::编辑框1));
        EXPECT_EQ(user().selection(MainWindow::编辑框1).start, 5);
    });
    closeMainWindow();
    EXPECT_EQ(runProgram(), 0);
}

TEST_F(JudgingFlow, BackFromTheVerdictTheJudgeButtonHasTheFocusBeforeTheNextProblemMovesIt) {
    // The focus changes after the verdict closes, in order: the remembered judge button first.
    poseAddition();
    user().type("38");
    user().click(MainWindow::按钮1);
    // Drops the requests made during start-up and judging, so that index 0 below is the first
    // change after the verdict closes.
    then([] { user().clearRequests(); });
    user().pressKey(Key::escape);
    then([] {
        std::vector<std::string> focusChanges;
        for (const std::string& entry : user().requests())
            if (entry.rfind("focus ", 0) == 0 || entry.rfind("setText", 0) == 0) focusChanges.push_back(entry);
        // Fatal, because the indices and back() below would read outside a shorter list. The last
        // entry is taken with back() since other texts may be set in between.
        ASSERT_GE(focusChanges.size(), 4u);
        EXPECT_EQ(focusChanges[0], "focus MainWindow");
        EXPECT_EQ(focusChanges[1], "focus MainWindow.按钮1");
        EXPECT_EQ(focusChanges[2], "setText MainWindow.编辑框2 1");
        EXPECT_EQ(focusChanges.back(), "focus MainWindow.编辑框1");
    });
    closeMainWindow();
    EXPECT_EQ(runProgram(), 0);
}

TEST_F(JudgingFlow, AWrongAnswerShowsTheProblemWithItsResultEvenAfterReactivation) {
    poseAddition();
    // One short of 38, which leads to WrongWindow instead of CorrectWindow.
    user().type("37");
    user().click(MainWindow::按钮1);
    then([] {
        // Fatal, because the window looked up below is dereferenced without a test of its own.
        ASSERT_TRUE(isOpen(WrongWindow::id));
        EXPECT_EQ(box(WrongWindow::编辑框1), "27+11=38");
        EXPECT_FALSE(user().window(WrongWindow::id)->cornerEllipse == 0);
        EXPECT_TRUE(hasFocus(WrongWindow::按钮1));
    });
    // The user types over it, leaves for another program and comes back: rewritten.
    user().click(WrongWindow::编辑框1);
    user().type("xyz");
    user().switchToAnotherProgram();
    user().activateFromOutside(WrongWindow::id);
    then([] {
        EXPECT_EQ(box(WrongWindow::编辑框1), "27+11=38");
        EXPECT_TRUE(hasFocus(WrongWindow::编辑框1)) << "the remembered control gets the focus back";
    });
    // Activating MainWindow from the taskbar activates the verdict instead, rewriting it again.
    user().type("abc");
    user().activateFromOutside(MainWindow::id);
    then([] {
        EXPECT_TRUE(isActive(WrongWindow::id));
        EXPECT_EQ(box(WrongWindow::编辑框1), "27+11=38");
    });
    user().pressKey(Key::escape);
    then([] {
        EXPECT_FALSE(isOpen(WrongWindow::id));
        EXPECT_EQ(box(MainWindow::编辑框2), "0");
        EXPECT_EQ(box(MainWindow::编辑框3), "1");
    });
    closeMainWindow();
    EXPECT_EQ(runProgram(), 0);
}

// The empty problem box does not match the expected 0, so the wrong verdict appears and is
// counted. With no operation chosen there is none to repeat, and the focus stays on 按钮1, where the
// click had put it.
TEST_F(JudgingFlow, JudgingBeforeAnyOperationExpects0AndPosesNothing) {
    user().click(MainWindow::按钮1);
    then([] { EXPECT_EQ(box(WrongWindow::编辑框1), "0"); });
    user().click(WrongWindow::按钮1);
    then([] {
        EXPECT_EQ(box(MainWindow::编辑框3), "1");
        EXPECT_EQ(box(MainWindow::编辑框1), "");
        EXPECT_TRUE(hasFocus(MainWindow::按钮1)) << "no problem moved the focus on";
    });
    closeMainWindow();
    EXPECT_EQ(runProgram(), 0);
}

TEST_F(JudgingFlow, TheRangeIsReadAsTheUserTypedItAndDivisionByZeroExpects0) {
    // With both ends of the range at 0 each operand can only be 0, so the problem is known without
    // aiming a seed.
    for (ElementRef range : {MainWindow::编辑框4, MainWindow::编辑框5}) {
        user().click(range);
        // The boxes start with 0 and 30; selecting their text first makes the typed digit replace
        // it instead of joining it.
        user().selectAllInFocusedBox();
        user().type("\xA3\xB0");  // a full-width ０
    }
    user().click(MainWindow::按钮5);
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the 0 would become part of \xC2.
    then([] { EXPECT_EQ(box(MainWindow::编辑框1), "0\xA1\xC2" "0="); });
    user().type("0");
    user().click(MainWindow::按钮1);
    then([] { EXPECT_TRUE(isOpen(CorrectWindow::id)); });
    user().pressKey(Key::escape);
    then([] { EXPECT_EQ(box(MainWindow::编辑框2), "1"); });
    closeMainWindow();
    EXPECT_EQ(runProgram(), 0);
}

}  // namespace
