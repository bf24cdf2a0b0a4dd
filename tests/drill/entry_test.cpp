// The entry routine's order of calls, the floating-point environment it sets, and the exit clean-up.
#include <cfenv>

#include "drill/entry.h"
#include "drill/problem_generator.h"
#include "tests/drill/drill_fixture.h"

namespace {

class EntryTest : public DrillTest {};

TEST_F(EntryTest, StartsTheRuntimeResetsTheFpuRegistersCleanupOpensMainWindowAndRunsTheLoop) {
    windows().reset();
    std::fesetround(FE_UPWARD);  // whatever state the process started in
#if defined(__GLIBC__)
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
#endif
    EXPECT_EQ(drill::entryRoutine(), 0);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(windows().takeLog(), (Log{
                                       "startRuntime",
                                       "registerExitCleanup",
                                       "loadStartupWindow MainWindow",
                                       "load MainWindow",
                                       "runMessageLoop",
                                   }));
    EXPECT_EQ(windows().exitCleanup, &drill::exitCleanupRoutine);
    EXPECT_EQ(windows().roundingAtRegistration, FE_TONEAREST);
    EXPECT_EQ(windows().productAtRegistration, 4611686014132420608.0) << "rounded to nearest, 2^62 - 2^32";
#if defined(__GLIBC__)
    EXPECT_EQ(windows().trapsAtRegistration, 0) << "every floating-point exception is masked";
#endif
}

TEST_F(EntryTest, DivisionByZeroInTheSessionGivesZeroRatherThanATrap) {
    windows().reset();
    windows().duringMessageLoop([] {
        typeInto(MainWindow::编辑框4, "5");
        typeInto(MainWindow::编辑框5, "5");
        drill::division();  // 5÷5 with no zero; then 0÷0 below
        typeInto(MainWindow::编辑框4, "0");
        typeInto(MainWindow::编辑框5, "0");
        drill::division();
    });
#if defined(__GLIBC__)
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
#endif
    drill::entryRoutine();
    EXPECT_EQ(drill::correctAnswer, 0);
    EXPECT_EQ(drill::problemText.view(), "0\xA1\xC2" "0=");
}

TEST_F(EntryTest, ExitCleanupReleasesTheTextsAndIsHarmlessWhenAbsent) {
    drill::exitCleanupRoutine();  // nothing chosen yet: both absent
    drill::addition();
    EXPECT_EQ(heap.liveBlocks(), 1);
    drill::exitCleanupRoutine();
    EXPECT_EQ(heap.liveBlocks(), 0);
    EXPECT_FALSE(drill::problemText.present());
    EXPECT_FALSE(drill::currentOperator.present());
    drill::exitCleanupRoutine();
}

}  // namespace
