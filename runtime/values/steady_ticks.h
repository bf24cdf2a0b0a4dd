// The platform's millisecond clock: milliseconds since an arbitrary start (the system's boot on
// the platforms we run on), wrapping at 32 bits.
#pragma once

#include <cstdint>

std::uint32_t steadyTicks();
