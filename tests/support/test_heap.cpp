/*
 * Counts text blocks in file-level state that all instances share and each constructor resets, so
 * the counts have meaning for one instance at a time.
 */
#include "tests/support/test_heap.h"

#include <cstdlib>

namespace {
int live = 0;
std::size_t requested = 0;
bool refuse = false;

void* countingAllocate(std::size_t bytes) {
    requested = bytes;
    if (refuse) {
        // The flag clears itself, and a refused block shows in the requested size but not in the
        // live count.
        refuse = false;
        return nullptr;
    }
    ++live;
    return std::malloc(bytes);
}

void countingDeallocate(void* block) {
    --live;
    std::free(block);
}
}  // namespace

CountingTextHeap::CountingTextHeap() : previous_(replaceTextHeap({countingAllocate, countingDeallocate})) {
    live = 0;
    requested = 0;
    refuse = false;
}

CountingTextHeap::~CountingTextHeap() { replaceTextHeap(previous_); }

int CountingTextHeap::liveBlocks() const { return live; }
std::size_t CountingTextHeap::lastRequest() const { return requested; }
void CountingTextHeap::refuseNextBlock() { refuse = true; }
