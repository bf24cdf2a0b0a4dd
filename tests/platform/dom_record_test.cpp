// The records the browser port hands the page: JSON the page parses, whatever characters a
// definition's texts hold.
#include "runtime/platform/web/dom_record.h"

#include <gtest/gtest.h>

namespace {

// Builds records through DomRecord's chained calls and compares json() with the exact text, which
// pins field order, the absence of spaces and the lower-case, four-digit form of the escapes.
TEST(DomRecord, TextsCrossAsEscapedAscii) {
    const struct {
        const char* name;
        std::u16string text;
        const char* json;
    } cases[] = {
        {"plain", u"12+7=", R"({"t":"12+7="})"},
        {"quote and backslash", u"a\"b\\c", R"({"t":"a\u0022b\u005cc"})"},
        {"line break and tab", u"a\r\n\tb", R"({"t":"a\u000d\u000a\u0009b"})"},
        {"Chinese", u"\u56DB\u5219", R"({"t":"\u56db\u5219"})"},
        {"a surrogate pair, unit by unit", u"\U0001F600", R"({"t":"\ud83d\ude00"})"},
        {"empty", u"", R"({"t":""})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DomRecord record;
        EXPECT_STREQ(record.text("t", c.text).json(), c.json);
    }
}

TEST(DomRecord, FieldsInOrderAndClosedOnce) {
    DomRecord record;
    record.number("left", -3).flag("shown", true).flag("dialog", false).word("kind", "editBox");
    EXPECT_STREQ(record.json(), R"({"left":-3,"shown":true,"dialog":false,"kind":"editBox"})");
    // Asking a second time must give the same text: a json() that appended the closing brace on
    // every call would end in }} here, which no JSON parser accepts.
    EXPECT_STREQ(record.json(), R"({"left":-3,"shown":true,"dialog":false,"kind":"editBox"})");
    DomRecord none;
    EXPECT_STREQ(none.json(), "{}");
}

}  // namespace
