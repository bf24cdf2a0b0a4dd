// The Linux and browser programs built for the end-to-end tests only: the text heap refuses every
// block, so the first text the drill makes (reading a range box, on the first operation) ends the
// program through the fatal error report, whose box must show before the program ends with -1.
// The C++ allocator keeps working, as the box is made of the window system's own widgets or
// elements. The shipped programs have no such switch.
#include <cstdlib>

#include "drill/entry.h"
#include "runtime/window_layer/shutdown.h"
#include "runtime/values/text.h"

namespace {
void* refuseEveryBlock(std::size_t) { return nullptr; }
}  // namespace

int main() {
    replaceTextHeap({refuseEveryBlock, std::free});
    shutdownRuntime(drill::entryRoutine());
}
