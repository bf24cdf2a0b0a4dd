// The Windows program's start: the drill's entry routine runs the program; when its event loop has
// ended, the runtime's shut-down runs the exit clean-up and ends the process with exit code 0.
#include <windows.h>

#include "drill/entry.h"
#include "runtime/window_layer/shutdown.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { shutdownRuntime(drill::entryRoutine()); }
