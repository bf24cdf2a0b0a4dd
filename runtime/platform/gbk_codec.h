// Texts between the runtime's GBK bytes and the UTF-16 of Qt and the browser, converted the way
// Windows' code page 936 does it, so the same bytes show the same characters under every port.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/gbk_positions.h"

// Bytes with no character become '?', one for an unmapped pair, one for a stray byte.
std::u16string utf16FromGbk(std::string_view gbk);
// Characters GBK lacks, and any surrogate pair, become one '?'.
std::string gbkFromUtf16(std::u16string_view utf16);

// The GBK byte offset of every UTF-16 unit of the text, plus the end: offsets[i] is where unit i
// starts; both units of a surrogate pair start at the same byte.
std::vector<std::int32_t> gbkOffsetsOfUnits(std::u16string_view utf16);
