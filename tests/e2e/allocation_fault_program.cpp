// The program built for the end-to-end tests only, with the shipped program's C++ allocations: the
// drill's first text (reading a range box, on the first operation, inside the button's window
// procedure) asks the C++ allocator for a block no heap can give. The program must end in the
// out-of-memory report with -1, not throw through the window procedure and run on.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "drill/entry.h"
#include "runtime/window_layer/shutdown.h"
#include "runtime/values/text.h"

namespace {
// Kept from the compiler, which would warn of a size larger than any object.
volatile std::size_t tooMuch = SIZE_MAX / 2;
void* askTooMuch(std::size_t) { return ::operator new(tooMuch); }
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    replaceTextHeap({askTooMuch, std::free});
    shutdownRuntime(drill::entryRoutine());
}
