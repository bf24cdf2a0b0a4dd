// toInt32 (truncation, wrapping, the non-finite cases) and intToText.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/values/integer_conversion.h"
#include "tests/support/test_heap.h"

namespace {

// Checks the two conversions against fixed tables. A double becomes an int32 by dropping its
// fraction and keeping the low 32 bits, with zero for NaN, the infinities and magnitudes from 2^63
// up. An int32 becomes decimal text in one owned block, whose size and release a counting heap
// observes.
struct Conversion {
    double x;
    std::int32_t expected;
};

TEST(ToInt32, TruncatesWrapsAndZeroesTheRest) {
    const double inf = std::numeric_limits<double>::infinity();
    // 1e19 is 5^19 × 2^19, so its low 32 bits are not zero; the expected 0 shows that wrapping
    // ends at 2^63.
    const Conversion table[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {-0.0, 0},
        {2147483647.0, 2147483647},
        {-2147483648.0, -2147483647 - 1},
        {2147483648.0, -2147483647 - 1},  // 2^31 wraps
        {4294967296.0, 0},                // 2^32
        {4294967301.0, 5},
        {-2147483649.0, 2147483647},
        {4611686014132420608.0, 0},  // 2^62 - 2^32: the rounded 2147483647²
        {9223372036854774784.0, -1024},  // the largest double below 2^63
        {1e19, 0},
        {std::ldexp(1.0, 63), 0},
        {-std::ldexp(1.0, 63), 0},
        {inf, 0},
        {-inf, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::max(), 0},
        {std::numeric_limits<double>::denorm_min(), 0},
    };
    for (const Conversion& c : table) EXPECT_EQ(toInt32(c.x), c.expected) << "x = " << c.x;
}

TEST(IntToText, WritesTheDecimalForm) {
    CountingTextHeap heap;
    const struct {
        std::int32_t value;
        const char* text;
    } table[] = {{0, "0"}, {7, "7"}, {-7, "-7"}, {19, "19"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto& row : table) {
        Text text = intToText(row.value);
        EXPECT_EQ(text.view(), row.text);
        EXPECT_TRUE(text.owned());
        // The extra byte is the terminator: "-7" asks for 3 bytes.
        EXPECT_EQ(heap.lastRequest(), text.view().size() + 1) << "one block of length + 1 bytes";
    }
    // Each text dies at the end of its loop pass, so its block is back by now.
    EXPECT_EQ(heap.liveBlocks(), 0);
}

}  // namespace
