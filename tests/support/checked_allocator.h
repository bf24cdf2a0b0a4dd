// The C++ allocator of a test build: it can be made to fail from a chosen point on, as under real
// exhaustion, and it stops the process on a block deleted twice, which neither wine nor a release
// build notices. Linking checked_allocator.cpp replaces the global operator new and delete.
#pragma once

#include <cstddef>

// Every allocation after the next count ones fails (std::bad_alloc, or null for nothrow).
void failAllocationsAfter(std::size_t count);
void allowAllocations();
