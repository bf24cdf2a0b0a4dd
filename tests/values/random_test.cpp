// The random source: the exact sequence after a seed, the range rules and reseeding from the clock.
#include <gtest/gtest.h>

#include <thread>

#include "runtime/values/random.h"
#include "tests/support/test_clock.h"

namespace {

// Pins the generator down through its public calls: seed, draw, compare. A draw is a number from 0
// to 32767, reduced modulo the size of the range and added to the lower bound, after negative
// bounds have become 0. The state belongs to the calling thread, so tests that expect particular
// values seed first.
TEST(Random, AfterSeedingWithOneTheDrillRangeGives10_22_10) {
    seedRandom(1);
    // The raw draws are 41, 18467 and 6334, and the range holds 31 values: 41 mod 31 = 10, 18467
    // mod 31 = 22, 6334 mod 31 = 10.
    EXPECT_EQ(randomInRange(0, 30), 10);
    EXPECT_EQ(randomInRange(0, 30), 22);
    EXPECT_EQ(randomInRange(0, 30), 10);
}

TEST(Random, RawDrawsFromStateOneAre41_18467_6334) {
    // The full span 0..2147483647 shows the raw draws themselves.
    seedRandom(1);
    EXPECT_EQ(randomInRange(std::nullopt, std::nullopt), 41);
    EXPECT_EQ(randomInRange(0, std::nullopt), 18467);
    EXPECT_EQ(randomInRange(std::nullopt, 2147483647), 6334);
}

TEST(Random, EqualOrNegativeBoundsMakeNoDraw) {
    const struct {
        std::int32_t low, high, expected;
    } table[] = {{7, 7, 7}, {-5, -1, 0}, {-1, 0, 0}, {0, -2147483647 - 1, 0}};
    for (const auto& row : table) {
        seedRandom(1);
        EXPECT_EQ(randomInRange(row.low, row.high), row.expected) << row.low << ".." << row.high;
        // Still the first draw after the seed; had the call above used one up, this would be 22.
        EXPECT_EQ(randomInRange(0, 30), 10) << "the generator must not have advanced";
    }
}

TEST(Random, BoundsInEitherOrderAndNegativeOnesAsZero) {
    // The same seed gives the same offset whichever way round the bounds come.
    seedRandom(1);
    const std::int32_t forward = randomInRange(0, 30);
    seedRandom(1);
    EXPECT_EQ(randomInRange(30, 0), forward);
    seedRandom(1);
    // With -5 kept as the low end the range would hold 36 values and give 41 mod 36 - 5 = 0
    // instead of 10.
    EXPECT_EQ(randomInRange(-5, 30), forward);

    seedRandom(12345);
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t a = randomInRange(30, 0);
        ASSERT_TRUE(a >= 0 && a <= 30) << a;
        const std::int32_t b = randomInRange(-5, 10);
        ASSERT_TRUE(b >= 0 && b <= 10) << b;
        const std::int32_t c = randomInRange(2147483646, 2147483647);
        ASSERT_TRUE(c == 2147483646 || c == 2147483647) << c;
    }
}

// Seeding with k << 16 for every 16-bit k gives every possible first raw draw.
template <class Check>
void forEveryFirstDraw(Check check) {
    for (std::uint32_t k = 0; k < 65536; ++k) {
        // The shift is done unsigned, so it may reach the sign bit. The 65536 seeds produce each
        // of the 32768 draws twice, which is where the factor 2 in the counts below comes from.
        seedRandom(static_cast<std::int32_t>(k << 16));
        check();
    }
}

TEST(Random, WideRangesReachOnly32767AboveTheLowEnd) {
    const struct {
        std::int32_t low, high, highestReached;
    } table[] = {{0, 100000, 32767}, {0, 2147483647, 32767}, {1000, 2147483647, 1000 + 32767}, {2147483647, 0, 32767}};
    for (const auto& row : table) {
        std::int32_t highest = -1, lowest = 2147483647;
        forEveryFirstDraw([&] {
            const std::int32_t value = randomInRange(row.low, row.high);
            highest = std::max(highest, value);
            lowest = std::min(lowest, value);
        });
        EXPECT_EQ(highest, row.highestReached) << row.low << ".." << row.high;
        EXPECT_EQ(lowest, std::min(row.low, row.high)) << row.low << ".." << row.high;
    }
}

TEST(Random, TheDrillRangeFavoursZeroByOneDraw) {
    // 32768 = 31 × 1057 + 1: 0 comes from 1058 draws, every other value from 1057.
    int counts[31] = {};
    forEveryFirstDraw([&] { ++counts[randomInRange(0, 30)]; });
    // The extra draw is 32767 = 31 × 1057, which leaves remainder 0. The total is 2116 + 30 × 2114
    // = 65536, one per seed.
    EXPECT_EQ(counts[0], 2 * 1058);
    for (int value = 1; value <= 30; ++value) EXPECT_EQ(counts[value], 2 * 1057) << value;
}

TEST(Random, TwoSeedingsFromTheClockInOneTickDiffer) {
    StoppedClock clock(5000);
    for (int i = 0; i < 100; ++i) {
        seedRandom();
        const std::int32_t first = randomInRange(0, 2147483647);
        seedRandom();
        // The tick stands still, so the difference comes from the counter added to it, which moves
        // by 100 to 355 at each seeding.
        ASSERT_NE(randomInRange(0, 2147483647), first);
    }
}

TEST(Random, EachThreadHasItsOwnStateStartingAtOne) {
    seedRandom(777);
    std::int32_t onOtherThread = -1;
    // The join comes before the read, so the result is written by then and there is no race.
    std::thread([&] { onOtherThread = randomInRange(0, 2147483647); }).join();
    EXPECT_EQ(onOtherThread, 41);
    seedRandom(777);
    const std::int32_t expected = randomInRange(0, 2147483647);
    seedRandom(777);
    std::thread([] { randomInRange(0, 2147483647); }).join();
    EXPECT_EQ(randomInRange(0, 2147483647), expected) << "the other thread did not disturb this one";
}

}  // namespace
