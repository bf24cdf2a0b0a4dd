// The Linux program's start: the drill's entry routine runs the program; when its event loop has
// ended, the runtime's shut-down runs the exit clean-up and ends the process with exit code 0.
#include "drill/entry.h"
#include "runtime/events/shutdown.h"

int main() { shutdownRuntime(drill::entryRoutine()); }
