// seedRandom and randomInRange.
#include "runtime/values/random.h"

#include <algorithm>

#include "runtime/values/steady_ticks.h"

namespace {

TickSource currentTickSource = steadyTicks;

// Each thread has its own state, starting at 1; the counter is one for the program.
thread_local std::uint32_t randomState = 1;
std::uint32_t seedCounter = 0;

std::int32_t rawDraw() noexcept {
    randomState = randomState * 214013u + 2531011u;
    return static_cast<std::int32_t>((randomState >> 16) & 0x7FFF);
}

}  // namespace

TickSource replaceTickSource(TickSource source) noexcept {
    TickSource previous = currentTickSource;
    currentTickSource = source;
    return previous;
}

std::uint32_t tickCount() noexcept { return currentTickSource(); }

void seedRandom(std::optional<std::int32_t> seed) noexcept {
    if (seed) {
        randomState = static_cast<std::uint32_t>(*seed);
        return;
    }
    const std::uint32_t s = tickCount() + seedCounter;
    seedCounter += (s & 0xFF) + 100;
    randomState = s;
}

std::int32_t randomInRange(std::optional<std::int32_t> low, std::optional<std::int32_t> high) noexcept {
    return randomInRange(low.value_or(0), high.value_or(2147483647));
}

// The drill's hot path: 2000 calls per problem, so the bounds come as plain integers.
std::int32_t randomInRange(std::int32_t low, std::int32_t high) noexcept {
    const std::int32_t lo = std::max(low, 0);
    const std::int32_t hi = std::max(high, 0);
    const std::int32_t m = std::min(lo, hi);
    const std::int32_t M = std::max(lo, hi);
    if (m == M) return m;
    // M - m fits: both are non-negative. d stays below 2^31.
    const std::int32_t d = std::min(M - m, 2147483646) + 1;
    return m + rawDraw() % d;
}
