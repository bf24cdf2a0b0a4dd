// The program's C++ allocations. A block the C heap refuses ends in the runtime's out-of-memory
// report, as a refused text does, instead of in std::bad_alloc: these allocations happen inside
// the window system's callbacks, and no exception can leave one soundly. A 32-bit Windows build
// cannot unwind through Windows' own frames and ends in std::terminate; 64-bit Windows and wine
// swallow it, so the routine stops half done and the program runs on as if nothing had happened.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "runtime/window_layer/runtime_error.h"

void* operator new(std::size_t bytes) {
    if (void* block = std::malloc(bytes ? bytes : 1)) return block;
    reportOutOfMemory(bytes);
}
void* operator new[](std::size_t bytes) { return ::operator new(bytes); }
// The no-throw forms keep their promise of null.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return std::malloc(bytes ? bytes : 1); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return std::malloc(bytes ? bytes : 1); }

// Deletion frees into the same C heap, said here so that new and delete are one pair.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

// The aligned forms (types aligned beyond what malloc promises), from the same heap and to the
// same end. The block is over-allocated; the heap's own address is kept just below the aligned one.
namespace {

void* alignedBlock(std::size_t bytes, std::align_val_t alignment) noexcept {
    const auto align = static_cast<std::size_t>(alignment);
    if (bytes > SIZE_MAX - align - sizeof(void*)) return nullptr;
    void* raw = std::malloc(bytes + align + sizeof(void*));
    if (raw == nullptr) return nullptr;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    void* aligned = reinterpret_cast<void*>((start + align - 1) & ~static_cast<std::uintptr_t>(align - 1));
    static_cast<void**>(aligned)[-1] = raw;
    return aligned;
}

void freeAligned(void* block) noexcept {
    if (block != nullptr) std::free(static_cast<void**>(block)[-1]);
}

}  // namespace

void* operator new(std::size_t bytes, std::align_val_t alignment) {
    if (void* block = alignedBlock(bytes ? bytes : 1, alignment)) return block;
    reportOutOfMemory(bytes);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) { return ::operator new(bytes, alignment); }
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return alignedBlock(bytes ? bytes : 1, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return alignedBlock(bytes ? bytes : 1, alignment);
}
void operator delete(void* block, std::align_val_t) noexcept { freeAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { freeAligned(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { freeAligned(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { freeAligned(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { freeAligned(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { freeAligned(block); }
