// Reading a number from whatever a user typed into a box. Never fails: every text reads as
// some double. Independent of the system's locale.
#pragma once

#include "runtime/values/text.h"

// Full-width forms are first folded to ASCII, then a decimal number is read from the start,
// after white space: sign, digits with at most one point, an exponent (e, E, d or D); the rest
// of the text is ignored. No number at all reads as 0; too large as an infinity, too small as 0.
double textToNumber(const Text& text);
