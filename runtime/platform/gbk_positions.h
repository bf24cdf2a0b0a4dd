// Positions in a text known both as GBK bytes (the runtime's) and as UTF-16 units (the window
// systems'), shared by the ports that translate between them. offsets: the GBK byte offset at
// which each UTF-16 unit of a text starts, plus one entry for its end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/platform/port.h"

// The UTF-16 position of a GBK byte position; inside a character it rounds up, past the end it
// gives the end.
inline std::int32_t unitFromGbkOffset(const std::vector<std::int32_t>& offsets, std::int32_t byteOffset) {
    const auto at = std::lower_bound(offsets.begin(), offsets.end(), byteOffset);
    if (at == offsets.end()) return static_cast<std::int32_t>(offsets.size()) - 1;
    return static_cast<std::int32_t>(at - offsets.begin());
}

// The GBK selection of the units from start to end, as a window system reports them; positions
// outside the text count as its nearer end.
inline Selection gbkSelectionOfUnits(const std::vector<std::int32_t>& offsets, std::int64_t start, std::int64_t end) {
    const auto byteAt = [&offsets](std::int64_t unit) {
        return offsets[static_cast<std::size_t>(std::clamp<std::int64_t>(unit, 0, static_cast<std::int64_t>(offsets.size()) - 1))];
    };
    return {byteAt(start), std::max(byteAt(end) - byteAt(start), 0)};
}

struct UnitRange {
    std::int32_t start = 0, end = 0;
};
// The units a GBK selection covers, clamped to the text first (clampedSelection).
inline UnitRange unitsOfGbkSelection(const std::vector<std::int32_t>& offsets, Selection selection) {
    const Selection clamped = clampedSelection(selection, offsets.back());
    return {unitFromGbkOffset(offsets, clamped.start), unitFromGbkOffset(offsets, clamped.start + clamped.length)};
}
