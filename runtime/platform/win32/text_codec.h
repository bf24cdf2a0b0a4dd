// GBK <-> UTF-16 at the port's boundary. Code page 936 is named explicitly, so the program's texts
// show the same on a system of any locale.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/gbk_positions.h"

std::wstring wideFromGbk(std::string_view gbk);
std::string gbkFromWide(std::wstring_view wide);
// Into a buffer, without the heap, cut to fit and always zero-terminated.
void wideFromGbkInto(std::string_view gbk, wchar_t* buffer, std::size_t capacity);
template <std::size_t capacity>
void wideFromGbkInto(std::string_view gbk, wchar_t (&buffer)[capacity]) {
    wideFromGbkInto(gbk, buffer, capacity);
}

// For each UTF-16 unit of the text, the GBK byte offset at which it starts, plus one entry for the
// end of the text: the bridge between the runtime's byte positions and an edit control's positions.
std::vector<std::int32_t> gbkOffsetsOfUnits(std::wstring_view wide);
