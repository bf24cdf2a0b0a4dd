// A heap for owned texts that counts live blocks and can refuse a block on request.
#pragma once

#include <cstddef>

#include "runtime/values/text.h"

class CountingTextHeap {
public:
    CountingTextHeap();   // installs itself
    ~CountingTextHeap();  // puts the process heap back
    CountingTextHeap(const CountingTextHeap&) = delete;
    CountingTextHeap& operator=(const CountingTextHeap&) = delete;

    int liveBlocks() const;
    std::size_t lastRequest() const;  // bytes asked for by the latest allocation
    void refuseNextBlock();           // the next allocation fails, the ones after succeed

private:
    TextHeap previous_;
};
