// The drill state: the variables all routines of the drill share for the whole run. Everything
// starts absent or 0; nothing resets it, so the counters grow for the whole run.
#pragma once

#include <cstdint>

#include "runtime/values/text.h"

namespace drill {

inline Text problemText;           // e.g. 12+7=, owned
inline std::int32_t correctAnswer = 0;  // the result of the current problem
inline std::int32_t rightCount = 0;
inline std::int32_t wrongCount = 0;
inline Text currentOperator;        // the last chosen symbol, a constant text
inline std::int32_t lowerBound = 0;     // the range as read from the boxes, before clamping
inline std::int32_t upperBound = 0;
inline std::int32_t firstOperand = 0;
inline std::int32_t secondOperand = 0;

// The symbols and the closing "=", as constant texts. In GBK × is A1 C1 and ÷ is A1 C2.
inline const Text plusSymbol = Text::constant("+");
inline const Text minusSymbol = Text::constant("-");
inline const Text timesSymbol = Text::constant("×");
inline const Text divideSymbol = Text::constant("÷");
inline const Text equalsSign = Text::constant("=");

}  // namespace drill
