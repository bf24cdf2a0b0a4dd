// The program built for the end-to-end tests only: its heap refuses every text, so the first text
// the drill makes (reading a range box, on the first operation) ends the program through the fatal
// error report. The shipped program has no such switch.
#include <windows.h>

#include <cstdlib>

#include "drill/entry.h"
#include "runtime/events/shutdown.h"
#include "runtime/values/text.h"

namespace {
void* refuseEveryBlock(std::size_t) { return nullptr; }
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    replaceTextHeap({refuseEveryBlock, std::free});
    shutdownRuntime(drill::entryRoutine());
}
