// The page's program: the drill's entry routine runs the program; when its event loop has ended,
// the runtime's shut-down runs the exit clean-up and ends the program with exit code 0, which the
// page then shows.
#include "drill/entry.h"
#include "runtime/window_layer/shutdown.h"

int main() { shutdownRuntime(drill::entryRoutine()); }
