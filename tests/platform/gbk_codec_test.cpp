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

}  // namespace
