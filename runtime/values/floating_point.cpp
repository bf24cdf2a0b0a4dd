// Resetting the floating-point unit to its power-on state.
#include "runtime/values/floating_point.h"

#include <cfenv>

void resetFloatingPoint() noexcept {
    // The default environment does not reset the SSE unit's rounding everywhere (mingw's resets
    // only the x87 unit), so rounding and masking are set explicitly afterwards, for both units.
    std::fesetenv(FE_DFL_ENV);
    std::fenv_t before;
    std::feholdexcept(&before);  // non-stop mode: every exception masked, flags cleared
    std::fesetround(FE_TONEAREST);
}
