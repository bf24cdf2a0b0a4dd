// Owned and constant texts, and the heap blocks behind the owned ones.
#include "runtime/values/text.h"

#include <cstdlib>
#include <cstring>

namespace {

void* heapAllocate(std::size_t bytes) { return std::malloc(bytes); }
void heapDeallocate(void* block) { std::free(block); }

TextHeap currentHeap{heapAllocate, heapDeallocate};
OutOfMemoryHandler outOfMemory = nullptr;

}  // namespace

void setOutOfMemoryHandler(OutOfMemoryHandler handler) noexcept { outOfMemory = handler; }

TextHeap processTextHeap() noexcept { return {heapAllocate, heapDeallocate}; }

// Blocks are freed through the heap in use at release, not the one they came from, so swap heaps
// only when the new deallocator accepts blocks still held.
TextHeap replaceTextHeap(TextHeap heap) noexcept {
    TextHeap previous = currentHeap;
    currentHeap = heap;
    return previous;
}

Text& Text::operator=(Text&& other) noexcept {
    // Without this check, assigning a text to itself would free its block and leave it absent.
    if (this != &other) {
        release();
        bytes_ = other.bytes_;
        owned_ = other.owned_;
        other.forget();
    }
    return *this;
}

void Text::release() noexcept {
    if (owned_) currentHeap.deallocate(const_cast<char*>(bytes_));
    forget();
}

Text Text::allocate(std::size_t length, char*& writable) {
    const std::size_t bytes = length + 1;
    writable = static_cast<char*>(currentHeap.allocate(bytes));
    if (writable == nullptr) {
        if (outOfMemory) outOfMemory(bytes);
        std::abort();
    }
    writable[length] = '\0';
    return Text(writable, true);
}

Text Text::copyOf(std::string_view bytes) {
    // With no zero byte, find gives npos and substr keeps everything; ab, a zero byte, then cd
    // becomes ab in a 3-byte block.
    bytes = bytes.substr(0, bytes.find('\0'));
    char* writable = nullptr;
    Text text = allocate(bytes.size(), writable);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(writable, bytes.data(), bytes.size());
    return text;
}

void releaseText(Text& text) noexcept { text = Text(); }
