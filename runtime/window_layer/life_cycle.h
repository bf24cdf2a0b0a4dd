// Start-up, the event loop and shut-down, as the program's entry routine calls them, in order.
#pragma once

#include "runtime/definitions/references.h"

// Makes the program's folder the current directory, prepares the hidden owner window of modal
// windows and reads the window definitions kept in the program.
void startRuntime();

// The routine to run once when the program ends normally (never after a fatal error).
void registerExitCleanup(Routine routine);

// Loads the first window, not modal; a failure is fatal.
void loadStartupWindow(WindowId window);

// Runs the event loop until the last window is gone.
void runMessageLoop();
