#include "tests/support/headless_program.h"

#include "drill/drill_state.h"
#include "drill/entry.h"
#include "runtime/events/shutdown.h"
#include "runtime/windows/runtime_state.h"

void resetProgram(ScreenSize screen) {
    runtimeState() = RuntimeState{};
    headlessPort().reset(screen);
    drill::problemText = Text();
    drill::currentOperator = Text();
    drill::correctAnswer = drill::rightCount = drill::wrongCount = 0;
    drill::lowerBound = drill::upperBound = drill::firstOperand = drill::secondOperand = 0;
}

std::int32_t runProgram() {
    try {
        shutdownRuntime(drill::entryRoutine());
    } catch (const HeadlessExit& exit) {
        return exit.exitCode;
    }
}
