// Positions in a text known both as GBK bytes (the runtime's) and as UTF-16 units (the window
// systems'), shared by the ports that translate between them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// offsets: the GBK byte offset at which each UTF-16 unit of a text starts, plus one entry for its
// end. The UTF-16 position of a GBK byte position; inside a character it rounds up, past the end
// it gives the end.
inline std::int32_t unitFromGbkOffset(const std::vector<std::int32_t>& offsets, std::int32_t byteOffset) {
    const auto at = std::lower_bound(offsets.begin(), offsets.end(), byteOffset);
    if (at == offsets.end()) return static_cast<std::int32_t>(offsets.size()) - 1;
    return static_cast<std::int32_t>(at - offsets.begin());
}
