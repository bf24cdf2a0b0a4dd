// Text: the program's one string type. GBK bytes ended by a zero byte; absent counts as empty.
// A present text is either owned (a heap block of exactly length + 1 bytes, freed once) or
// constant (a literal of the program; releasing it does nothing). Text is a move-only value:
// assigning a new value releases the old one first, and an owned text still held when its
// variable goes away is released then, so an owned block is never freed twice nor leaked.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

class Text {
public:
    Text() = default;  // absent
    Text(Text&& other) noexcept : bytes_(other.bytes_), owned_(other.owned_) { other.forget(); }
    Text& operator=(Text&& other) noexcept;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() { release(); }

    // A literal of the program, in constant storage: never written, never handed to the heap.
    static Text constant(const char* literal) noexcept { return Text(literal, false); }
    // A new owned text holding a copy of the bytes up to the first zero byte, if any.
    // Ends the program through the out-of-memory handler when the heap refuses the block.
    static Text copyOf(std::string_view bytes);

    bool present() const noexcept { return bytes_ != nullptr; }
    bool owned() const noexcept { return owned_; }
    // The bytes without the terminating zero; empty for an absent text.
    std::string_view view() const noexcept { return bytes_ ? std::string_view(bytes_) : std::string_view(); }
    // The zero-terminated bytes, or null for an absent text.
    const char* bytes() const noexcept { return bytes_; }

private:
    friend Text concatTextParts(std::initializer_list<const Text*> parts);
    Text(const char* bytes, bool owned) noexcept : bytes_(bytes), owned_(owned) {}
    static Text allocate(std::size_t length, char*& writable);
    void release() noexcept;
    void forget() noexcept { bytes_ = nullptr; owned_ = false; }

    const char* bytes_ = nullptr;
    bool owned_ = false;
};

// Hands an owned text back to the heap and leaves the variable absent; an absent or constant
// text is only made absent. Safe to repeat.
void releaseText(Text& text) noexcept;

// The heap that owned texts come from. Replaceable so that a refused block can be provoked.
using BlockAllocator = void* (*)(std::size_t bytes);
using BlockDeallocator = void (*)(void* block);
struct TextHeap {
    BlockAllocator allocate;
    BlockDeallocator deallocate;
};
TextHeap replaceTextHeap(TextHeap heap) noexcept;  // returns the heap in use before
TextHeap processTextHeap() noexcept;

// What a refused block ends in. The runtime's start-up installs its fatal report here, so the value
// services call nothing above them; the handler does not return. With none installed, or should one
// return, the process aborts.
using OutOfMemoryHandler = void (*)(std::size_t bytes);
void setOutOfMemoryHandler(OutOfMemoryHandler handler) noexcept;
