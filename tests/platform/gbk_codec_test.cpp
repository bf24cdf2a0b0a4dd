// Texts between GBK and UTF-16, for the Qt and browser ports: GBK bytes must read as Windows' code
// page 936 reads them, also where other GBK tables differ (glibc's iconv here, musl's in the
// browser), and selection offsets must translate both ways.
#include "runtime/platform/gbk_codec.h"

#include <gtest/gtest.h>

namespace {

struct Mapping {
    const char* gbk;
    std::u16string utf16;
};

// Both directions: these bytes and characters are each other's image.
TEST(GbkCodec, MapsLikeCodePage936BothWays) {
    const Mapping table[] = {
        {"abc 1+2=", u"abc 1+2="},
        {"\x80", u"\u20AC"},                  // the euro sign, absent from plain GBK tables
        {"\xA1\xA4", u"\u00B7"},              // middle dot, not the katakana one of GB2312 tables
        {"\xA1\xAA", u"\u2014"},              // em dash, not the horizontal bar
        {"\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},  // 中文
        {"\xA3\xAB\xA1\xC1", u"\uFF0B\u00D7"},  // full-width plus, multiplication sign
        {"\xFF", u"\uF8F5"},                  // Windows' private-use image of the lone 0xFF
    };
    for (const Mapping& m : table) {
        SCOPED_TRACE(m.gbk);
        EXPECT_EQ(utf16FromGbk(m.gbk), m.utf16);
        EXPECT_EQ(gbkFromUtf16(m.utf16), m.gbk);
    }
}

TEST(GbkCodec, BadBytesAndMissingCharactersBecomeQuestionMarks) {
    EXPECT_EQ(utf16FromGbk("a\x81"), u"a?");        // a lead byte at the end
    EXPECT_EQ(utf16FromGbk("\x81\x30z"), u"?0z");   // a lead byte before no trail byte
    EXPECT_EQ(utf16FromGbk(std::string_view("\0x", 2)), std::u16string(u"\0x", 2));
    EXPECT_EQ(gbkFromUtf16(u"\U0001F600!"), "?!");  // a surrogate pair is one character
    EXPECT_EQ(gbkFromUtf16(u"\u0E01"), "?");        // Thai: no GBK form
    EXPECT_EQ(gbkFromUtf16(u"\xD800x"), "?x");      // a lone surrogate
}

TEST(GbkCodec, SelectionOffsetsTranslateBetweenBytesAndUnits) {
    const std::u16string text = u"a\u4E2D\U0001F600b";  // 1 + 2 + 1 ('?') + 1 bytes
    const std::vector<std::int32_t> offsets = gbkOffsetsOfUnits(text);
    EXPECT_EQ(offsets, (std::vector<std::int32_t>{0, 1, 3, 3, 4, 5}));
    EXPECT_EQ(unitFromGbkOffset(offsets, 0), 0);
    EXPECT_EQ(unitFromGbkOffset(offsets, 1), 1);
    EXPECT_EQ(unitFromGbkOffset(offsets, 2), 2);  // inside 中: the next character
    EXPECT_EQ(unitFromGbkOffset(offsets, 3), 2);  // the pair starts here, never in its middle
    EXPECT_EQ(unitFromGbkOffset(offsets, 5), 5);
    EXPECT_EQ(unitFromGbkOffset(offsets, 99), 5);
    EXPECT_EQ(gbkOffsetsOfUnits(u""), std::vector<std::int32_t>{0});
}

// What every port does with an edit box's selection: the window system's units read as GBK bytes,
// and the runtime's bytes set as units, whatever out-of-range values either side brings.
TEST(GbkCodec, SelectionsTranslateAndStayInsideTheText) {
    const std::vector<std::int32_t> offsets = gbkOffsetsOfUnits(u"a\u4E2D\U0001F600b");  // {0, 1, 3, 3, 4, 5}
    const struct {
        const char* name;
        std::int64_t startUnit, endUnit;
        Selection bytes;
    } read[] = {
        {"caret at the start", 0, 0, {0, 0}},
        {"the two-byte character", 1, 2, {1, 2}},
        {"the whole text", 0, 5, {0, 5}},
        {"units past the end", 4, 99, {4, 1}},
        {"negative units", -3, 1, {0, 1}},
        {"end before start", 4, 1, {4, 0}},
    };
    for (const auto& row : read) {
        SCOPED_TRACE(row.name);
        const Selection got = gbkSelectionOfUnits(offsets, row.startUnit, row.endUnit);
        EXPECT_EQ(got.start, row.bytes.start);
        EXPECT_EQ(got.length, row.bytes.length);
    }
    const struct {
        const char* name;
        Selection bytes;
        std::int32_t startUnit, endUnit;
    } set[] = {
        {"the two-byte character", {1, 2}, 1, 2},
        {"its second byte rounds up", {2, 1}, 2, 2},
        {"past the end", {3, 40}, 2, 5},
        {"negative start and length", {-5, -1}, 0, 0},
        {"negative length", {4, -3}, 4, 4},
        {"start beyond the text", {99, 1}, 5, 5},
    };
    for (const auto& row : set) {
        SCOPED_TRACE(row.name);
        const UnitRange got = unitsOfGbkSelection(offsets, row.bytes);
        EXPECT_EQ(got.start, row.startUnit);
        EXPECT_EQ(got.end, row.endUnit);
    }
}

}  // namespace
