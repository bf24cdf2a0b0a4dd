// The icon of the Linux program's windows (title bars, task bars, window switchers), given by the
// program before its first window: square images of RGBA pixels, row by row.
#pragma once

#include <cstddef>
#include <span>

struct IconImage {
    int size;                                // width and height
    std::span<const unsigned char> pixels;   // size * size * 4 bytes; a shorter image is skipped
};

void setProgramIcon(std::span<const IconImage> images);
