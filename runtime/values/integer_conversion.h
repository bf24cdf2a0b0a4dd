// Between the drill's 32-bit integers, doubles and decimal texts.
#pragma once

#include <cstdint>

#include "runtime/values/text.h"

// Truncates toward zero to 64 bits, where NaN, infinities and anything outside the 64-bit range
// become -2^63, and keeps the low 32 bits: big values wrap, non-finite ones give 0.
std::int32_t toInt32(double x) noexcept;

// The "%d" form: a hyphen-minus for negatives, no leading zeros, no plus, no grouping.
Text intToText(std::int32_t value);
