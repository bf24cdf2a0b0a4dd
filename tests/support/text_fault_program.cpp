// The Linux program built for the end-to-end tests only: its text heap refuses every block, so
// the first text the drill makes (reading a range box, on the first operation) ends the program
// through the fatal error report. The C++ allocator keeps working: the report's box is made of Qt
// widgets. The shipped program has no such switch.
#include <cstdlib>

#include "drill/entry.h"
#include "runtime/windows/shutdown.h"
#include "runtime/values/text.h"

namespace {
void* refuseEveryBlock(std::size_t) { return nullptr; }
}  // namespace

int main() {
    replaceTextHeap({refuseEveryBlock, std::free});
    shutdownRuntime(drill::entryRoutine());
}
