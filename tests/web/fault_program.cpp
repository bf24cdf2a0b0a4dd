// The web program built for the browser tests only: its heap refuses every text, so the first
// text the drill makes (reading a range box, on the first operation) ends the program through the
// fatal error report, whose box the page must show before the program ends with -1. The shipped
// page has no such switch.
#include <cstdlib>

#include "drill/entry.h"
#include "runtime/values/text.h"
#include "runtime/windows/shutdown.h"

namespace {
void* refuseEveryBlock(std::size_t) { return nullptr; }
}  // namespace

int main() {
    replaceTextHeap({refuseEveryBlock, std::free});
    shutdownRuntime(drill::entryRoutine());
}
