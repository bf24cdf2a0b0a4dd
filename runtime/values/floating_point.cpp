// Resetting the floating-point unit to its power-on state.
#include "runtime/values/floating_point.h"

#include <cfenv>
#if defined(__i386__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

void resetFloatingPoint() noexcept {
    // The default environment does not reset the SSE unit's rounding everywhere (mingw's resets
    // only the x87 unit), so rounding and masking are set explicitly afterwards, for both units.
    std::fesetenv(FE_DFL_ENV);
    std::fenv_t before;
    std::feholdexcept(&before);  // non-stop mode: every exception masked, flags cleared
    std::fesetround(FE_TONEAREST);
#if defined(__i386__) || defined(__x86_64__)
    // mingw's feholdexcept masks the x87 unit's exceptions only and leaves the SSE unit's as they
    // were, and on x86-64 the SSE unit does the doubles: every exception masked, flags clear,
    // rounding to nearest, no flushing to zero.
    _mm_setcsr(0x1F80);
#endif
}
