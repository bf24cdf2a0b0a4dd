// textToNumber: full-width folding, then a strict scan of the C-locale decimal grammar. The digits
// found are handed to std::from_chars, which rounds correctly and never looks at the locale.
#include "runtime/values/number_reading.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Two-byte GBK characters that read as ASCII: the full-width forms A3 A1..FE, the ideographic
// space, the wave dash and the two stars. Other two-byte characters stay as they are.
std::string foldFullWidth(std::string_view bytes) {
    std::string folded;
    folded.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            folded += static_cast<char>(lead);
            continue;
        }
        if (i + 1 == bytes.size()) break;  // a lone lead byte at the end is dropped
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
            folded += static_cast<char>(trail - 0x80);
        } else if (lead == 0xA1 && trail == 0xA1) {
            folded += ' ';
        } else if (lead == 0xA1 && trail == 0xAB) {
            folded += '~';
        } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
            folded += '*';
        } else {
            folded += static_cast<char>(lead);
            folded += static_cast<char>(trail);
        }
    }
    return folded;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

double textToNumber(const Text& text) {
    const std::string s = foldFullWidth(text.view());
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;

    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    // The mantissa, rebuilt without its sign for from_chars, which takes no '+'.
    std::string number;
    bool sawDigit = false;
    bool sawPoint = false;
    // Decimal order of the first non-zero digit (1 for 1.0, 0 for 0.5, -1 for 0.05): with the
    // exponent it tells an overflow from an underflow when from_chars reports neither value.
    std::int64_t order = 0;
    bool sawNonZero = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (isDigit(c)) {
            sawDigit = true;
            if (c != '0' && !sawNonZero) sawNonZero = true;
            if (sawNonZero && !sawPoint) ++order;
            if (!sawNonZero && sawPoint) --order;
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
        number += c;
    }
    if (!sawDigit) return 0.0;

    // The exponent counts only when a digit follows the letter and its optional sign.
    std::int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponentNegative = s[j++] == '-';
        if (j < s.size() && isDigit(s[j])) {
            number += 'e';
            if (exponentNegative) number += '-';
            for (; j < s.size() && isDigit(s[j]); ++j) {
                number += s[j];
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[j] - '0');
            }
            if (exponentNegative) exponent = -exponent;
        }
    }

    double value = 0.0;
#if defined(__EMSCRIPTEN__)
    // The browser's C++ library (libc++ 14) has no from_chars for doubles; its C library's strtod
    // reads the same digits the same way, in the only locale a page program has.
    errno = 0;
    value = std::strtod(number.c_str(), nullptr);
    const bool outOfRange = errno == ERANGE;
#else
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    const bool outOfRange = error == std::errc::result_out_of_range;
#endif
    if (outOfRange) {
        value = order + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}
