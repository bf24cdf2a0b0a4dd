/*
 * Narrows the steady clock's milliseconds to 32 bits, so 4294967296 reads as 0.
 */
#include "runtime/values/steady_ticks.h"

#include <chrono>

std::uint32_t steadyTicks() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
