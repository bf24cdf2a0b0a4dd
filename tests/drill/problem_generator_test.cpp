// The four operation commands: what they read and write, the operands drawn for a given seed, the
// subtraction's stopping rule, and the arithmetic at its edges.
#include <cmath>

#include "drill/problem_generator.h"
#include "runtime/values/random.h"
#include "tests/drill/drill_fixture.h"

namespace {

using drill::correctAnswer;
using drill::firstOperand;
using drill::secondOperand;

class ProblemGeneratorTest : public DrillTest {
protected:
    void setRange(std::string low, std::string high) {
        typeInto(MainWindow::编辑框4, std::move(low));
        typeInto(MainWindow::编辑框5, std::move(high));
    }
};

TEST_F(ProblemGeneratorTest, ReadsTheRangeThenPosesTheProblemWithTheCaretAtTheEndAndTheFocus) {
    SeedAimingClock::aimNextSeed(1);
    drill::addition();
    EXPECT_EQ(windows().takeLog(), (Log{
                                       "read MainWindow.编辑框4 content",
                                       "read MainWindow.编辑框5 content",
                                       "write MainWindow.编辑框1 content 27+11=",
                                       "write MainWindow.编辑框1 selectionStart -1",
                                       "focus MainWindow.编辑框1",
                                   }));
    EXPECT_EQ(drill::problemText.view(), "27+11=");
    EXPECT_EQ(correctAnswer, 38);
    EXPECT_EQ(drill::currentOperator.view(), "+");
    EXPECT_FALSE(drill::currentOperator.owned());
    EXPECT_EQ(heap.liveBlocks(), 1) << "only the problem text is still held";
}

// Seed 1 over 0..30: the 1000th pair of draws is 27 and 11; subtraction stops at pass 3, on 11 and 7.
TEST_F(ProblemGeneratorTest, KeepsThePairOfTheLastPassForEachOperation) {
    const struct {
        void (*command)();
        const char* text;
        std::int32_t result;
        int drawsUsed;
    } table[] = {
        {drill::addition, "27+11=", 38, 2000},
        {drill::multiplication, "27\xA1\xC1" "11=", 297, 2000},
        {drill::division, "27\xA1\xC2" "11=", 2, 2000},
        {drill::subtraction, "11-7=", 4, 6},
    };
    for (const auto& row : table) {
        SeedAimingClock::aimNextSeed(1);
        row.command();
        EXPECT_EQ(boxText(MainWindow::编辑框1), row.text);
        EXPECT_EQ(correctAnswer, row.result) << row.text;
        // The draw that follows shows how much of the sequence the command consumed.
        seedRandom(1);
        for (int i = 0; i < row.drawsUsed; ++i) randomInRange(0, 30);
        const std::int32_t expectedNext = randomInRange(0, 30);
        SeedAimingClock::aimNextSeed(1);
        row.command();
        EXPECT_EQ(randomInRange(0, 30), expectedNext) << row.text << " must draw exactly " << row.drawsUsed;
    }
}

TEST_F(ProblemGeneratorTest, TheSameSeedGivesTheSameProblemWhicheverWayTheRangeIsWritten) {
    const struct {
        const char* low;
        const char* high;
        std::uint32_t seed;
        const char* problem;
    } table[] = {
        {"0", "30", 2026, "3+19="},
        {"30", "0", 2026, "3+19="},        // either order
        {"-5", "10", 1, "0+5="},           // a negative bound counts as 0
        {"0", "100000", 1, "15279+19882="},  // no operand beyond 32767
        {"\xA3\xB0", "\xA1\xA1\xA3\xB3\xA3\xB0", 2026, "3+19="},  // full-width ０ and　３０
        {"0", "30abc", 2026, "3+19="},
        {"abc", "2.9e1", 7, "14+7="},  // letters read as 0, 2.9e1 as 29
    };
    for (const auto& row : table) {
        setRange(row.low, row.high);
        SeedAimingClock::aimNextSeed(row.seed);
        drill::addition();
        EXPECT_EQ(boxText(MainWindow::编辑框1), row.problem) << row.low << " .. " << row.high;
    }
}

TEST_F(ProblemGeneratorTest, StoresTheBoundsAsReadBeforeClamping) {
    setRange("-5", "2.9");
    drill::addition();
    EXPECT_EQ(drill::lowerBound, -5);
    EXPECT_EQ(drill::upperBound, 2);
}

TEST_F(ProblemGeneratorTest, WorkedExamplesWithEqualBounds) {
    // Equal bounds make no draw at all, so every pass yields the same pair.
    const struct {
        void (*command)();
        const char* bound;
        const char* text;
        std::int32_t result;
    } table[] = {
        {drill::division, "0", "0\xA1\xC2" "0=", 0},  // 0÷0: NaN becomes 0
        {drill::subtraction, "4", "4-4=", 0},          // every pass fails the stopping rule
        {drill::addition, "2147483647", "2147483647+2147483647=", -2},
        {drill::multiplication, "2147483647", "2147483647\xA1\xC1" "2147483647=", 0},
        {drill::subtraction, "2147483648", "0-0=", 0},  // wraps to -2^31 on reading, then counts as 0
        {drill::addition, "1e400", "0+0=", 0},  // infinity reads as 0
    };
    for (const auto& row : table) {
        setRange(row.bound, row.bound);
        SeedAimingClock::aimNextSeed(1);
        row.command();
        EXPECT_EQ(boxText(MainWindow::编辑框1), row.text);
        EXPECT_EQ(correctAnswer, row.result) << row.text;
        EXPECT_EQ(randomInRange(0, 30), 10) << row.text << ": no draw was made";
    }
}

TEST_F(ProblemGeneratorTest, DivisionTruncatesTowardZeroAndByZeroGivesZero) {
    // Bounds 0..7 give pairs enough to meet each case in a few hundred problems.
    setRange("0", "7");
    bool sawSevenByTwo = false, sawTwoBySeven = false, sawByZero = false;
    for (std::uint32_t seed = 1; seed < 2000; ++seed) {
        SeedAimingClock::aimNextSeed(seed);
        drill::division();
        const std::int32_t a = firstOperand, b = secondOperand;
        const std::int32_t expected = b == 0 ? 0 : a / b;
        ASSERT_EQ(correctAnswer, expected) << a << "÷" << b;
        sawSevenByTwo |= a == 7 && b == 2;
        sawTwoBySeven |= a == 2 && b == 7;
        sawByZero |= b == 0 && a != 0;
    }
    EXPECT_TRUE(sawSevenByTwo && sawTwoBySeven && sawByZero);
}

TEST_F(ProblemGeneratorTest, SubtractionNeverGoesNegativeUnlessEveryPassFails) {
    for (std::uint32_t seed = 1; seed < 300; ++seed) {
        SeedAimingClock::aimNextSeed(seed);
        drill::subtraction();
        ASSERT_GT(firstOperand, secondOperand) << "seed " << seed;
        ASSERT_GT(correctAnswer, 0);
    }
    setRange("0", "1");
    SeedAimingClock::aimNextSeed(1);
    drill::subtraction();
    EXPECT_EQ(boxText(MainWindow::编辑框1), "1-0=");
}

TEST_F(ProblemGeneratorTest, OperandsStayInTheDefaultRange) {
    for (std::uint32_t seed = 1; seed < 300; ++seed) {
        SeedAimingClock::aimNextSeed(seed * 7919);
        drill::addition();
        ASSERT_TRUE(firstOperand >= 0 && firstOperand <= 30 && secondOperand >= 0 && secondOperand <= 30);
        ASSERT_EQ(correctAnswer, firstOperand + secondOperand);
    }
}

TEST_F(ProblemGeneratorTest, EachCommandReseedsSoRepeatsAreDrawnAfresh) {
    // The same tick for both presses: the seed counter still makes the seeds differ.
    std::string first;
    int differing = 0;
    for (int i = 0; i < 20; ++i) {
        drill::addition();
        const std::string problem = boxText(MainWindow::编辑框1);
        differing += problem != first;
        first = problem;
    }
    EXPECT_GT(differing, 10);
}

TEST_F(ProblemGeneratorTest, ANewProblemReplacesTheOldOneAndTheSymbol) {
    typeInto(MainWindow::编辑框1, "anything the user typed");
    drill::addition();
    drill::multiplication();
    EXPECT_EQ(drill::currentOperator.view(), "\xA1\xC1");
    EXPECT_EQ(boxText(MainWindow::编辑框1), drill::problemText.view());
    EXPECT_NE(boxText(MainWindow::编辑框1).find("\xA1\xC1"), std::string::npos);
    EXPECT_EQ(heap.liveBlocks(), 1);
}

}  // namespace
