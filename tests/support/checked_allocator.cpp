/*
 * Replaces the global operator new and delete, whose forms here all go through allocate and
 * release. allocate stamps a header in front of the caller's bytes and release checks that stamp
 * before freeing, so the two must agree on the header's size. The forms of new share one failure
 * switch and countdown; release ignores both, so blocks can still be freed while allocations fail.
 */
#include "tests/support/checked_allocator.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Each block carries a header: a word that tells a live block from a deleted one, then padding to
// keep the caller's part aligned as malloc's is.
constexpr std::uint64_t liveBlock = 0x4C495645424C4B21, deletedBlock = 0x444541444245454E;
constexpr std::size_t header = alignof(std::max_align_t);

bool failing = false;
std::size_t allowed = 0;

void* allocate(std::size_t bytes) noexcept {
    // With a count of 2, two calls pass and bring allowed to 0; from the third on the result is
    // null, until allowAllocations.
    if (failing) {
        if (allowed == 0) return nullptr;
        --allowed;
    }
    // A request for 0 bytes takes 1, so the returned pointer still lies inside the malloc block.
    auto* block = static_cast<unsigned char*>(std::malloc(header + (bytes ? bytes : 1)));
    if (block == nullptr) return nullptr;
    *reinterpret_cast<std::uint64_t*>(block) = liveBlock;
    return block + header;
}

void release(void* pointer) noexcept {
    // Deleting null is legal and there is no header to look at.
    if (pointer == nullptr) return;
    auto* block = static_cast<unsigned char*>(pointer) - header;
    auto* mark = reinterpret_cast<std::uint64_t*>(block);
    if (*mark != liveBlock) {
        std::fputs("checked allocator: a block deleted twice, or never made by new\n", stderr);
        std::abort();
    }
    *mark = deletedBlock;
    std::free(block);
}

}  // namespace

void failAllocationsAfter(std::size_t count) {
    failing = true;
    allowed = count;
}

void allowAllocations() { failing = false; }

void* operator new(std::size_t bytes) {
    if (void* p = allocate(bytes)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) {
    if (void* p = allocate(bytes)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
