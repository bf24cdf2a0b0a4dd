// Reseeding from the clock, from the program's start: the seed counter begins at 0 only once per
// process, so this is a test program of its own.
#include <gtest/gtest.h>

#include "runtime/values/random.h"
#include "tests/support/test_clock.h"

namespace {

std::int32_t firstDrawAfterSeed(std::uint32_t seed) {
    seedRandom(static_cast<std::int32_t>(seed));
    return randomInRange(0, 2147483647);
}

TEST(SeedFromClock, SeedIsTickPlusCounterAndTheCounterMovesByLowByteplus100) {
    StoppedClock clock(5000);
    std::uint32_t counter = 0;
    const std::uint32_t ticks[] = {5000, 5000, 5000, 0xFFFFFFF0u, 17};  // same tick, then a wrap
    for (std::uint32_t tick : ticks) {
        clock.set(tick);
        const std::uint32_t seed = tick + counter;
        seedRandom();
        const std::int32_t viaClock = randomInRange(0, 2147483647);
        EXPECT_EQ(viaClock, firstDrawAfterSeed(seed)) << "tick " << tick << ", counter " << counter;
        counter += (seed & 0xFF) + 100;
    }
}

}  // namespace
