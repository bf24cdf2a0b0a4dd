/*
 * Resamples pictures to a display's scale, either by repeating source pixels or by blending the
 * four nearest ones. scaleFrames works out the target size and filter from the dpi and passes each
 * frame to scalePixels separately, so neighbouring frames never blend into each other.
 */
#include "runtime/platform/picture_scaling.h"

#include <algorithm>

namespace {

std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

}  // namespace

void scalePixels(const std::uint32_t* source, int width, int height, std::uint32_t* target, int scaledWidth,
                 int scaledHeight, ScalingFilter filter) {
    for (int y = 0; y < scaledHeight; ++y) {
        for (int x = 0; x < scaledWidth; ++x) {
            if (filter == ScalingFilter::repeatPixels) {
                // Integer division picks the source pixel: from width 2 to 4, columns 0, 1, 2, 3
                // read 0, 0, 1, 1.
                target[y * scaledWidth + x] = source[(y * height / scaledHeight) * width + x * width / scaledWidth];
                continue;
            }
            // Pixel centres map onto pixel centres; the edges repeat the border pixels.
            const double sourceX = std::clamp((x + 0.5) * width / scaledWidth - 0.5, 0.0, width - 1.0);
            const double sourceY = std::clamp((y + 0.5) * height / scaledHeight - 0.5, 0.0, height - 1.0);
            // From width 2 to 3, column 1 maps to 1.5 * 2 / 3 - 0.5 = 0.5, an even mix of pixels 0
            // and 1; column 0 would be negative and is clamped to 0.
            const int x0 = static_cast<int>(sourceX), y0 = static_cast<int>(sourceY);
            // On the last column or row both neighbours are the same pixel, so nothing past the
            // edge is read.
            const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
            const double fx = sourceX - x0, fy = sourceY - y0;
            const std::uint32_t a = source[y0 * width + x0], b = source[y0 * width + x1];
            const std::uint32_t c = source[y1 * width + x0], d = source[y1 * width + x1];
            std::uint32_t pixel = 0;
            for (int shift : {0, 8, 16, 24}) {
                const double top = channel(a, shift) * (1 - fx) + channel(b, shift) * fx;
                const double bottom = channel(c, shift) * (1 - fx) + channel(d, shift) * fx;
                // Adding 0.5 rounds to nearest. A blend never exceeds its largest input, so it
                // stays within its 8 bits.
                pixel |= static_cast<std::uint32_t>(top * (1 - fy) + bottom * fy + 0.5) << shift;
            }
            target[y * scaledWidth + x] = pixel;
        }
    }
}

void scaleFrames(const std::uint32_t* source, int width, int height, std::size_t frames, std::uint32_t* target,
                 int dpi) {
    // The target must hold frames times the scaled area: at 120 dpi a width of 10 becomes (1200 +
    // 48) / 96 = 13.
    const int scaledWidth = scaledLength(width, dpi), scaledHeight = scaledLength(height, dpi);
    const std::size_t area = static_cast<std::size_t>(width) * height;
    const std::size_t scaledArea = static_cast<std::size_t>(scaledWidth) * scaledHeight;
    for (std::size_t frame = 0; frame < frames; ++frame)
        scalePixels(source + frame * area, width, height, target + frame * scaledArea, scaledWidth, scaledHeight,
                    scalingFilterFor(dpi));
}
