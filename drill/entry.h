// The program's entry routine and its exit clean-up.
#pragma once

namespace drill {

// Prepares the runtime and the floating-point unit, opens MainWindow and runs the event loop.
// Returns 0 when the loop ends.
int entryRoutine();

// Run by the runtime once when the program ends normally.
void exitCleanupRoutine();

}  // namespace drill
