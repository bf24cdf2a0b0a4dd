// textToNumber over the texts a user can type: ASCII and full-width, well-formed and not.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/values/number_reading.h"

namespace {

// Runs textToNumber over a table of GBK byte strings and compares each result with one exact
// double. Reading takes the longest numeric prefix after leading blanks and gives 0 where there is
// none; full-width signs, digits, points and exponent letters count like their ASCII forms. Each
// table row becomes a test named after its description, and an absent text has a test of its own.
struct Reading {
    const char* name;
    std::string text;  // GBK bytes
    double expected;
};

const double inf = std::numeric_limits<double>::infinity();

// Some literals are split, as in "\xA1\xA1" "30", because a hex escape takes in every hex digit
// that follows it; unsplit, the 3 and 0 would become part of the escape.
const Reading readings[] = {
    {"empty", "", 0},
    {"blanks only", "   ", 0},
    {"letters", "abc", 0},
    {"lone plus", "+", 0},
    {"lone point", ".", 0},
    {"sign then point", "-.", 0},
    {"two signs", "+-5", 0},
    {"plain", "30", 30},
    {"leading blanks", "  30", 30},
    {"leading tab and line break", "\t\n\r\v\f30", 30},
    {"trailing blanks", "30  ", 30},
    {"trailing letters", "30abc", 30},
    {"digit grouping stops", "1,000", 1},
    {"sign after mantissa stops", "5+3", 5},
    {"leading zeros", "007", 7},
    {"explicit plus", "+5", 5},
    {"negative", "-5", -5},
    {"fraction", "2.9", 2.9},
    {"negative fraction", "-2.9", -2.9},
    {"point first", ".5", 0.5},
    {"point last", "5.", 5},
    {"zeros around", "007.50", 7.5},
    {"second point stops", "1.2.3", 1.2},
    {"exponent e", "3e1", 30},
    {"exponent E", "3E1", 30},
    {"exponent d", "3d1", 30},
    {"exponent D", "3D1", 30},
    {"exponent with signs", "25e-1", 2.5},
    {"exponent after point", "2.9e1", 29},
    {"exponent letter alone", "1e", 1},
    {"exponent sign alone", "1e+", 1},
    {"exponent letter then letter", "1ex", 1},
    {"hexadecimal is not read", "0x1A", 0},
    {"infinity is not read", "inf", 0},
    {"nan is not read", "nan", 0},
    {"overflow", "1e400", inf},
    {"negative overflow", "-1e400", -inf},
    {"overflow with long exponent", "1e99999999999999999999999", inf},
    {"overflow through the mantissa", "1" + std::string(400, '0'), inf},
    {"underflow", "1e-400", 0},
    {"underflow with long exponent", "5e-99999999999999999999999", 0},
    {"underflow through the mantissa", "0." + std::string(400, '0') + "1", 0},
    {"zero with huge exponent", "0e99999", 0},
    {"largest double", "1.7976931348623157e308", 1.7976931348623157e308},
    {"smallest subnormal", "4.9406564584124654e-324", 4.9406564584124654e-324},
    {"correctly rounded", "0.1", 0.1},
    {"many digits, correctly rounded", "3.14159265358979323846264338327950288", 3.141592653589793},
    // Full-width forms: ０..９ are A3 B0..B9, ＋ A3 AB, －A3 AD, ．A3 AE, ｅ A3 E5, Ｄ A3 C4.
    {"full-width digits", "\xA3\xB1\xA3\xB2", 12},
    {"ideographic space before", "\xA1\xA1" "30", 30},
    {"full-width space and digits", "\xA1\xA1\xA3\xB3\xA3\xB0", 30},
    {"full-width minus", "\xA3\xAD\xA3\xB5", -5},
    {"full-width plus", "\xA3\xAB\xA3\xB5", 5},
    {"full-width point", "\xA3\xB3\xA3\xAE\xA3\xB5", 3.5},
    {"full-width exponent e", "3\xA3\xE5" "1", 30},
    {"full-width exponent D", "3\xA3\xC4" "1", 30},
    {"wave dash stops", "5\xA1\xAB", 5},
    {"star stops", "5\xA1\xEE", 5},
    {"Chinese character after", "12\xB8\xF6", 12},  // 12个
    {"Chinese character before", "\xB8\xF6" "12", 0},
    {"lone lead byte at the end", "12\xA3", 12},
    {"lone lead byte after digits of a pair", "\xA3\xB1\xA3", 1},
    {"lead byte eats the next ASCII byte", "\x81" "5", 0},
};

class ReadingNumbers : public testing::TestWithParam<Reading> {};

TEST_P(ReadingNumbers, GivesTheDefinedValue) {
    const Reading& r = GetParam();
    const double got = textToNumber(Text::constant(r.text.c_str()));
    // Infinity gets only the exact comparison: the largest double is one step away from it, so the
    // tolerant comparison below would accept that as an overflow result.
    if (std::isinf(r.expected)) {
        EXPECT_EQ(got, r.expected);
    } else {
        // This one allows a distance of 4 representable values, the next none. If only the next
        // fails, the reader is merely rounding wrongly; if both fail, it has misread the text.
        // Neither tells -0.0 from 0.0.
        EXPECT_DOUBLE_EQ(got, r.expected);
        EXPECT_EQ(got, r.expected) << "must be the correctly rounded double";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadingNumbers, testing::ValuesIn(readings),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so two rows must still differ after
                             // the replacement: "exponent e" becomes "exponent_e". The cast is
                             // needed because isalnum is undefined for negative char values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The table cannot hold this case, since a std::string has a buffer even when it is empty.
TEST(ReadingNumbers, AbsentTextReadsAsZero) { EXPECT_EQ(textToNumber(Text()), 0.0); }

}  // namespace
