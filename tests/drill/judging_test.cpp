// Judging: the verdict, the counters, the verdict windows' routines and the next problem.
#include "drill/judging.h"
#include "drill/problem_generator.h"
#include "runtime/values/random.h"
#include "tests/drill/drill_fixture.h"

namespace {

// Drives drill::judge with typed answers and checks the verdict window, the counters and the
// problem that follows, through the window log and the box contents. The verdict windows are
// modal, so a test first registers what the user does while one is open and only then calls judge.
// poseAndAnswer starts from a known problem and empties the log, which leaves in it just what the
// judging did. The counters belong to the drill, not to a round, so tests with several rounds
// compare running totals.
class JudgingTest : public DrillTest {
protected:
    // Poses 27+11= (seed 1 over the default range) and types the given answer behind it.
    void poseAndAnswer(const std::string& typed) {
        // The command takes its seed when it runs, so the aim has to come first. typeInto replaces
        // the whole box, which is why callers pass the problem together with the answer.
        SeedAimingClock::aimNextSeed(1);
        drill::addition();
        typeInto(MainWindow::编辑框1, typed);
        windows().takeLog();
    }
    // The user closes each verdict window with its OK button, as soon as it shows.
    void closeVerdictsWithOk() {
        // Both handlers are set because the rounds of one test may end in either verdict. Without
        // a handler, nobody would close the window that judge loads modally.
        windows().whileOpen(CorrectWindow::id, [] { drill::closeRightAnswerWindow(); });
        windows().whileOpen(WrongWindow::id, [] {
            drill::wrongAnswerDisplay();  // its activation, as it is shown
            drill::closeWrongAnswerWindow();
        });
    }
};

TEST_F(JudgingTest, ARightAnswerOpensCorrectWindowThenCountsAndPosesTheNextProblem) {
    closeVerdictsWithOk();
    poseAndAnswer("27+11=38");
    // Posing 27+11= used up seed 1. This seed is for the problem that judge poses itself: 3+19=
    // over the range 0 to 30.
    SeedAimingClock::aimNextSeed(2026);
    drill::judge();
    // The first read decides for CorrectWindow; the second comes after that window is gone and
    // rules out WrongWindow. The counters are written only once the verdict is closed, and the
    // range boxes are read anew for the next problem.
    EXPECT_EQ(windows().takeLog(), (Log{
                                       "read MainWindow.编辑框1 content",
                                       "load CorrectWindow modal",
                                       "destroy CorrectWindow",
                                       "destroyed CorrectWindow",
                                       "read MainWindow.编辑框1 content",
                                       "write MainWindow.编辑框2 content 1",
                                       "write MainWindow.编辑框3 content 0",
                                       "read MainWindow.编辑框4 content",
                                       "read MainWindow.编辑框5 content",
                                       "write MainWindow.编辑框1 content 3+19=",
                                       "write MainWindow.编辑框1 selectionStart -1",
                                       "focus MainWindow.编辑框1",
                                   }));
    EXPECT_EQ(drill::rightCount, 1);
    EXPECT_EQ(drill::wrongCount, 0);
}

TEST_F(JudgingTest, AWrongAnswerOpensWrongWindowShowingTheExpectedText) {
    std::string shown;
    windows().whileOpen(WrongWindow::id, [&] {
        drill::wrongAnswerDisplay();
        drill::wrongAnswerDisplay();  // activated again: the same text again
        // Read before the close, since the box goes away with its window.
        shown = boxText(WrongWindow::编辑框1);
        drill::closeWrongAnswerWindow();
    });
    poseAndAnswer("27+11=37");
    SeedAimingClock::aimNextSeed(2026);
    drill::judge();
    EXPECT_EQ(shown, "27+11=38") << "the problem with its correct result, not the user's answer";
    // Here both reads come before the load: the first comparison finds no right answer, the second
    // opens WrongWindow. The two equal writes are the two calls of wrongAnswerDisplay.
    EXPECT_EQ(windows().takeLog(), (Log{
                                       "read MainWindow.编辑框1 content",
                                       "read MainWindow.编辑框1 content",
                                       "load WrongWindow modal",
                                       "write WrongWindow.编辑框1 content 27+11=38",
                                       "write WrongWindow.编辑框1 content 27+11=38",
                                       "destroy WrongWindow",
                                       "destroyed WrongWindow",
                                       "write MainWindow.编辑框2 content 0",
                                       "write MainWindow.编辑框3 content 1",
                                       "read MainWindow.编辑框4 content",
                                       "read MainWindow.编辑框5 content",
                                       "write MainWindow.编辑框1 content 3+19=",
                                       "write MainWindow.编辑框1 selectionStart -1",
                                       "focus MainWindow.编辑框1",
                                   }));
}

TEST_F(JudgingTest, OnlyTheExactTextIsRight) {
    closeVerdictsWithOk();
    const struct {
        const char* typed;
        bool right;
    } table[] = {
        {"27+11=38", true},
        {"27+11=", false},           // left untouched
        {"38", false},               // the problem must stay in front
        {"27+11= 38", false},        // a blank
        {"27+11=038", false},        // a leading zero
        {"27+11=+38", false},        // a plus sign
        {"27+11=38 ", false},        // a trailing blank
        {"", false},
        {"27+11=\xA3\xB3\xA3\xB8", false},  // full-width digits are other bytes
    };
    // The totals run through the whole table, because the counters are not reset between rows.
    // They end at 1 right and 8 wrong.
    std::int32_t right = 0, wrong = 0;
    for (const auto& row : table) {
        // The judging of the previous row left another problem in the box, so 27+11= is posed
        // again for each row.
        poseAndAnswer(row.typed);
        drill::judge();
        (row.right ? right : wrong) += 1;
        EXPECT_EQ(drill::rightCount, right) << row.typed;
        EXPECT_EQ(drill::wrongCount, wrong) << row.typed << ": each press counts exactly one answer";
        EXPECT_EQ(boxText(MainWindow::编辑框2), std::to_string(right));
        EXPECT_EQ(boxText(MainWindow::编辑框3), std::to_string(wrong));
    }
}

TEST_F(JudgingTest, BeforeAnyOperationTheExpectedTextIs0AndNoProblemFollows) {
    closeVerdictsWithOk();
    std::string shown;
    windows().whileOpen(WrongWindow::id, [&] {
        drill::wrongAnswerDisplay();
        shown = boxText(WrongWindow::编辑框1);
        drill::closeWrongAnswerWindow();
    });
    drill::judge();  // the empty box is wrong
    EXPECT_EQ(shown, "0");
    typeInto(MainWindow::编辑框1, "0");
    drill::judge();  // exactly "0" is right
    EXPECT_EQ(drill::rightCount, 1);
    EXPECT_EQ(drill::wrongCount, 1);
    // A command that poses a problem ends by focusing 编辑框1, so an entry with "focus" would give it
    // away.
    for (const std::string& entry : windows().takeLog())
        EXPECT_EQ(entry.find("focus"), std::string::npos) << "no problem may be posed: " << entry;
    EXPECT_EQ(boxText(MainWindow::编辑框1), "0") << "judging leaves the box alone";
}

TEST_F(JudgingTest, NegativeAndDivisionByZeroResultsAreTypedAsIntToTextWritesThem) {
    closeVerdictsWithOk();
    // The literals are split behind \xA1\xC2 because a hex escape takes in all hex digits that
    // follow it, and the 0 would become part of it. In the last row the sum 4294967294 does not
    // fit in 32 signed bits and wraps to -2.
    const struct {
        const char* low;
        const char* high;
        std::uint32_t seed;
        void (*command)();
        const char* rightAnswer;
    } table[] = {
        {"0", "5", 3, drill::division, "5\xA1\xC2" "0=0"},  // seed 3 draws 5 and 0 last
        {"0", "0", 1, drill::division, "0\xA1\xC2" "0=0"},
        {"2147483647", "2147483647", 1, drill::addition, "2147483647+2147483647=-2"},
    };
    for (const auto& row : table) {
        // The command reads both bounds when it runs, so they are typed before it.
        typeInto(MainWindow::编辑框4, row.low);
        typeInto(MainWindow::编辑框5, row.high);
        SeedAimingClock::aimNextSeed(row.seed);
        row.command();
        typeInto(MainWindow::编辑框1, row.rightAnswer);
        // The count grows from row to row, so each row checks the step of one and not a fixed
        // total.
        const std::int32_t before = drill::rightCount;
        drill::judge();
        EXPECT_EQ(drill::rightCount, before + 1) << row.rightAnswer;
    }
}

TEST_F(JudgingTest, TheNextProblemIsOfTheSameOperation) {
    closeVerdictsWithOk();
    const struct {
        void (*command)();
        const char* symbol;
    } table[] = {{drill::addition, "+"}, {drill::subtraction, "-"}, {drill::multiplication, "\xA1\xC1"},
                 {drill::division, "\xA1\xC2"}};
    for (const auto& row : table) {
        row.command();
        // The command has itself just focused 编辑框1. Dropping that entry leaves only the focus
        // caused by judge to be counted.
        windows().takeLog();
        // The box holds the problem without a result, so this round ends in the wrong verdict; a
        // next problem is due all the same.
        drill::judge();
        int posed = 0;
        for (const std::string& entry : windows().takeLog()) posed += entry == "focus MainWindow.编辑框1";
        EXPECT_EQ(posed, 1) << row.symbol << ": exactly one command runs";
        EXPECT_EQ(drill::currentOperator.view(), row.symbol);
        EXPECT_NE(boxText(MainWindow::编辑框1).find(row.symbol), std::string::npos);
    }
}

TEST_F(JudgingTest, TheCloseAndAboutRoutines) {
    // about loads its window modally, so the routine that closes it must be registered before the
    // call.
    windows().whileOpen(AboutWindow::id, [] { drill::closeAboutWindow(); });
    drill::about();
    EXPECT_EQ(windows().takeLog(), (Log{"load AboutWindow modal", "destroy AboutWindow", "destroyed AboutWindow"}));
}

}  // namespace
