// The program's C++ allocations. A block the C heap refuses ends in the runtime's out-of-memory
// report, as a refused text does, instead of in std::bad_alloc: these allocations happen inside
// the window system's callbacks, and no exception can leave one soundly. A 32-bit Windows build
// cannot unwind through Windows' own frames and ends in std::terminate; 64-bit Windows and wine
// swallow it, so the routine stops half done and the program runs on as if nothing had happened.
#include <cstdlib>
#include <new>

#include "runtime/events/runtime_error.h"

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
