// The entry routine's order of calls, the floating-point environment it sets, and the exit clean-up.
#include <cfenv>
#if defined(_WIN32)
#include <float.h>
#include <xmmintrin.h>
#endif

#include "drill/entry.h"
#include "drill/problem_generator.h"
#include "tests/drill/drill_fixture.h"

namespace {

class EntryTest : public DrillTest {};

// Leaves both units trapping on division by zero and invalid operations, and rounding upwards, as
// a process may be started; the entry routine must undo all of it.
void unmaskTraps() {
    std::fesetround(FE_UPWARD);
#if defined(__GLIBC__)
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
#elif defined(_WIN32)
    unsigned int control = 0;
    _controlfp_s(&control, _MCW_EM & ~(_EM_ZERODIVIDE | _EM_INVALID), _MCW_EM);
    _mm_setcsr(_mm_getcsr() & ~static_cast<unsigned>(_MM_MASK_DIV_ZERO | _MM_MASK_INVALID));
#endif
}

TEST_F(EntryTest, StartsTheRuntimeResetsTheFpuRegistersCleanupOpensMainWindowAndRunsTheLoop) {
    windows().reset();
    unmaskTraps();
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
#if defined(__i386__) || defined(__x86_64__)
    // x87: all six exceptions masked, 64-bit mantissa, rounding to nearest.
    EXPECT_EQ(windows().x87ControlAtRegistration & 0x0F3Fu, 0x033Fu) << std::hex << windows().x87ControlAtRegistration;
    // SSE: all six exceptions masked, rounding to nearest, no flushing to zero.
    EXPECT_EQ(windows().mxcsrAtRegistration & 0xFF80u, 0x1F80u) << std::hex << windows().mxcsrAtRegistration;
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
    unmaskTraps();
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
