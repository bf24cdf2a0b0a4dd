/*
 * Converts between GBK bytes and UTF-16 with the Windows conversion calls. The functions that
 * return a string call twice, first to measure and then to fill, while wideFromGbkInto writes
 * straight into the caller's buffer. gbkOffsetsOfUnits measures character by character, so that
 * positions in one form can be turned into positions in the other.
 */
#include "runtime/platform/win32/text_codec.h"

#include <algorithm>

namespace {
constexpr UINT gbkCodePage = 936;
}

std::wstring wideFromGbk(std::string_view gbk) {
    // The conversion call treats a length of zero as an error, so empty text is answered here.
    if (gbk.empty()) return {};
    const int size = static_cast<int>(gbk.size());
    const int units = MultiByteToWideChar(gbkCodePage, 0, gbk.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(gbkCodePage, 0, gbk.data(), size, wide.data(), units);
    return wide;
}

void wideFromGbkInto(std::string_view gbk, wchar_t* buffer, std::size_t capacity) {
    if (capacity == 0) return;
    // One unit is held back for the terminating zero.
    const int room = static_cast<int>(capacity - 1);
    int units = gbk.empty() ? 0 : MultiByteToWideChar(gbkCodePage, 0, gbk.data(), static_cast<int>(gbk.size()), buffer, room);
    // Too long for the buffer: as much as fits, cut at a whole character.
    for (std::size_t bytes = gbk.size(); units == 0 && bytes > 0;) {
        bytes = bytes > 1 ? bytes / 2 : 0;
        if (bytes > 0) units = MultiByteToWideChar(gbkCodePage, 0, gbk.data(), static_cast<int>(bytes), buffer, room);
    }
    buffer[units] = L'\0';
}

std::string gbkFromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(gbkCodePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string gbk(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(gbkCodePage, 0, wide.data(), size, gbk.data(), bytes, nullptr, nullptr);
    return gbk;
}

// For "A中B" the result is 0, 1, 3, 4: the middle character takes two bytes, and the last entry is
// the length of the whole text in bytes.
std::vector<std::int32_t> gbkOffsetsOfUnits(std::wstring_view wide) {
    std::vector<std::int32_t> offsets;
    offsets.reserve(wide.size() + 1);
    std::int32_t offset = 0;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        offsets.push_back(offset);
        // A surrogate pair has no GBK form and becomes one '?'; count it on its first unit.
        const bool pairStart = IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
        if (pairStart) {
            // The second unit of the pair gets the same offset as the first, which keeps one entry
            // per unit.
            offsets.push_back(offset);
            ++i;
        }
        offset += WideCharToMultiByte(gbkCodePage, 0, &wide[i - (pairStart ? 1 : 0)], pairStart ? 2 : 1, nullptr, 0,
                                      nullptr, nullptr);
    }
    offsets.push_back(offset);
    return offsets;
}
