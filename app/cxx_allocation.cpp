// The Windows program's C++ allocations. A block the C heap refuses ends in the runtime's
// out-of-memory report, as a refused text does, instead of in std::bad_alloc: these allocations
// happen inside window procedures, and no exception can leave one soundly. A 32-bit build cannot
// unwind through Windows' own frames and ends in std::terminate; 64-bit Windows and wine swallow
// it, so the routine stops half done and the program runs on as if nothing had happened.
// Deletion stays the library's, which frees into the same C heap.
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
