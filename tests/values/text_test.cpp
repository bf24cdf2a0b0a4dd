// Texts: ownership and release, joining, comparing, and the out-of-memory handler when the heap says no.
#include <gtest/gtest.h>

#include <string>

#include "runtime/values/integer_conversion.h"
#include "runtime/values/text.h"
#include "runtime/values/text_operations.h"
#include "tests/support/test_heap.h"

namespace {

// Follows texts through their three states: absent, constant and owned. Only an owned text holds a
// heap block, given back when it is released, replaced or destroyed, and the counting heap shows
// that none is left over. Joining and copying make owned texts, comparing treats absent as empty,
// and a refused block reaches the installed handler with the size asked for.
TEST(Text, ReleasingAbsentOrConstantTextsDoesNothingHoweverOften) {
    CountingTextHeap heap;
    Text absent;
    Text plus = Text::constant("+");
    for (int i = 0; i < 3; ++i) {
        releaseText(absent);
        releaseText(plus);
    }
    EXPECT_FALSE(absent.present());
    EXPECT_EQ(heap.liveBlocks(), 0);
}

TEST(Text, AnOwnedTextIsReleasedOnceWhetherReleasedOrReplaced) {
    CountingTextHeap heap;
    Text held = Text::copyOf("12+7=");
    EXPECT_EQ(heap.liveBlocks(), 1);
    held = Text::copyOf("9-4=");  // the old value goes first
    EXPECT_EQ(heap.liveBlocks(), 1);
    held = Text::constant("+");  // one variable, owned then constant
    EXPECT_EQ(heap.liveBlocks(), 0);
    held = Text::copyOf("x");
    releaseText(held);
    // The first release leaves the text absent, so the second finds no block to free.
    releaseText(held);
    EXPECT_EQ(heap.liveBlocks(), 0);
    EXPECT_FALSE(held.present());
}

TEST(Text, ACopyStopsAtAZeroByte) {
    // The length 5 is given because a view made from the bare literal would itself end at the zero
    // byte. The literal is split so that "\0" does not read the 3 and 4 as further octal digits.
    Text text = Text::copyOf(std::string_view("12\0" "34", 5));
    EXPECT_EQ(text.view(), "12");
}

TEST(ConcatTexts, JoinsInOrderIntoOneNewBlock) {
    CountingTextHeap heap;
    Text twelve = Text::copyOf("12");
    Text joined = concatTexts(twelve, Text::constant("+"), Text::constant("7"), Text::constant("="));
    EXPECT_EQ(joined.view(), "12+7=");
    // 2 + 1 + 1 + 1 bytes of text and the terminator.
    EXPECT_EQ(heap.lastRequest(), 6u);
    EXPECT_EQ(twelve.view(), "12") << "parts are left as they were";
}

TEST(ConcatTexts, EmptyAndAbsentPartsGiveAnOwnedEmptyText) {
    Text joined = concatTexts(Text(), Text::constant(""));
    EXPECT_TRUE(joined.present());
    EXPECT_TRUE(joined.owned());
    EXPECT_EQ(joined.view(), "");
    Text single = concatTexts(Text());
    EXPECT_TRUE(single.present());
}

TEST(ConcatTexts, KeepsTwoByteCharactersWhole) {
    Text joined = concatTexts(Text::constant("6"), Text::constant("×"), Text::constant("3="));
    // The expected bytes are spelled out, so this also fails if the compiler stores the literal ×
    // in an encoding other than GBK.
    EXPECT_EQ(joined.view(), "6\xA1\xC1" "3=");
}

TEST(CompareTexts, OrdersBytesAsUnsigned) {
    const struct {
        const char* name;
        Text a;
        Text b;
        std::int32_t expected;
    } table[] = {
        {"both absent", Text(), Text(), 0},
        {"absent and empty", Text(), Text::constant(""), 0},
        {"empty and absent", Text::constant(""), Text(), 0},
        {"absent before text", Text(), Text::constant("0"), -1},
        {"text after absent", Text::constant("0"), Text(), 1},
        {"identical", Text::constant("12+7=19"), Text::copyOf("12+7=19"), 0},
        {"trailing blank is longer", Text::constant("12+7=19"), Text::constant("12+7=19 "), -1},
        {"prefix is smaller", Text::constant("12+7="), Text::constant("12+7=19"), -1},
        {"leading zero differs", Text::constant("12+7=019"), Text::constant("12+7=19"), -1},
        {"high byte after ASCII", Text::constant("\x80"), Text::constant("\x7F"), 1},
        {"GBK after tilde", Text::constant("\xA1\xC1"), Text::constant("~"), 1},
    };
    // As signed chars, \x80 would be -128 and sort before \x7F, and each GBK lead byte would sort
    // before ASCII.
    for (const auto& row : table) EXPECT_EQ(compareTexts(row.a, row.b), row.expected) << row.name;
}

// What the handler hears, thrown so that the test can carry on.
struct RefusedBlock {
    std::size_t bytes;
};

TEST(TextHeap, ARefusedBlockGoesToTheOutOfMemoryHandlerWithItsSize) {
    CountingTextHeap heap;
    // Throwing leaves the allocating call at once, so no text is made from the refused block.
    setOutOfMemoryHandler([](std::size_t bytes) { throw RefusedBlock{bytes}; });
    const struct {
        const char* name;
        // A function rather than a finished Text, so that the allocation happens inside the loop,
        // after the refusal is armed.
        Text (*make)();
        // Length plus terminator: "-2147483648" takes 11 + 1, "12+7=19" takes 7 + 1, and the empty
        // text 1.
        std::size_t bytes;
    } table[] = {
        {"intToText", [] { return intToText(-2147483647 - 1); }, 12},
        {"concatTexts", [] { return concatTexts(Text::constant("12+7="), Text::constant("19")); }, 8},
        {"copyOf", [] { return Text::copyOf(""); }, 1},
    };
    for (const auto& row : table) {
        heap.refuseNextBlock();
        try {
            row.make();
            ADD_FAILURE() << row.name << ": the handler was not called";
        } catch (const RefusedBlock& refused) {
            EXPECT_EQ(refused.bytes, row.bytes) << row.name;
        }
    }
    // Takes the throwing handler out again, so that it does not stay in place for tests that run
    // later in this process.
    setOutOfMemoryHandler(nullptr);
    EXPECT_EQ(heap.liveBlocks(), 0);
}

}  // namespace
