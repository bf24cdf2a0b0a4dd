// The entry routine and the exit clean-up.
#include "drill/entry.h"

#include "drill/drill_state.h"
#include "drill/window_ids.h"
#include "runtime/window_layer/life_cycle.h"
#include "runtime/values/floating_point.h"

namespace drill {

int entryRoutine() {
    startRuntime();
    resetFloatingPoint();
    // The drill state needs no initialisation: it starts absent and 0.
    registerExitCleanup(exitCleanupRoutine);
    loadStartupWindow(MainWindow::id);
    runMessageLoop();
    return 0;
}

void exitCleanupRoutine() {
    releaseText(problemText);
    releaseText(currentOperator);
}

}  // namespace drill
