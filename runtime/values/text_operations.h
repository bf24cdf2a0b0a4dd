// Joining and comparing texts. Parts are only read; the caller keeps them.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "runtime/values/text.h"

Text concatTextParts(std::initializer_list<const Text*> parts);

// A new owned text of the parts in order; an owned empty text (never absent) when all are empty.
template <class... More>
Text concatTexts(const Text& first, const More&... more) {
    return concatTextParts({&first, &more...});
}

// -1, 0 or 1, comparing bytes as unsigned; absent equals empty.
std::int32_t compareTexts(const Text& a, const Text& b) noexcept;
