// Puts the drill state back as it is at the program's start: texts absent, numbers 0. Tests run
// many programs in one process; the program itself never resets it.
#pragma once

#include "drill/drill_state.h"

inline void resetDrillState() {
    drill::problemText = Text();
    drill::currentOperator = Text();
    drill::correctAnswer = drill::rightCount = drill::wrongCount = 0;
    drill::lowerBound = drill::upperBound = drill::firstOperand = drill::secondOperand = 0;
}
