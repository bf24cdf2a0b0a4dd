// toInt32 and intToText.
#include "runtime/values/integer_conversion.h"

#include <charconv>
#include <limits>

std::int32_t toInt32(double x) noexcept {
    // Converting a double outside the 64-bit range is undefined in C++, so the range is checked
    // first; the comparison is false for NaN as well.
    constexpr double twoTo63 = 9223372036854775808.0;
    std::int64_t truncated = std::numeric_limits<std::int64_t>::min();
    if (x > -twoTo63 && x < twoTo63) truncated = static_cast<std::int64_t>(x);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(truncated));
}

Text intToText(std::int32_t value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return Text::copyOf(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}
