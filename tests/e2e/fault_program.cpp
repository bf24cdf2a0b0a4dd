// The program built for the end-to-end tests only: its heap refuses every text, so the first text
// the drill makes (reading a range box, on the first operation) ends the program through the fatal
// error report. From that refusal on the C++ allocator fails too, as under real exhaustion: the
// report must show its box all the same. The shipped program has no such switch.
#include <windows.h>

#include <cstdlib>

#include "drill/entry.h"
#include "runtime/window_layer/shutdown.h"
#include "runtime/values/text.h"
#include "tests/support/checked_allocator.h"

namespace {
void* refuseEveryBlock(std::size_t) {
    failAllocationsAfter(0);
    return nullptr;
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    replaceTextHeap({refuseEveryBlock, std::free});
    shutdownRuntime(drill::entryRoutine());
}
