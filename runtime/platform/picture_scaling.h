// Pictures drawn at a display scale other than 96 dpi, for every port that scales them itself.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ScalingFilter {
    repeatPixels,  // whole factors: every pixel becomes a block, so the drawings keep hard edges
    bilinear,      // in between: uneven repetition would make one-pixel strokes one or two wide
};

// The filter for a display of that dpi.
constexpr ScalingFilter scalingFilterFor(int dpi) {
    return dpi % 96 == 0 ? ScalingFilter::repeatPixels : ScalingFilter::bilinear;
}

// One frame of 0xAARRGGBB pixels, from width x height to scaledWidth x scaledHeight.
void scalePixels(const std::uint32_t* source, int width, int height, std::uint32_t* target, int scaledWidth,
                 int scaledHeight, ScalingFilter filter);

// A length of 96-dpi pixels on a display of that dpi, rounded to the nearest as Windows' MulDiv
// rounds, so that every port gives a picture the same size at the same scale.
constexpr int scaledLength(int length, int dpi) { return length > 0 ? (length * dpi + 48) / 96 : 0; }

// A picture's frames, one below the other, each from width x height to its size at that dpi
// (scaledLength of each), by the filter for that dpi: what every port draws at that scale.
void scaleFrames(const std::uint32_t* source, int width, int height, std::size_t frames, std::uint32_t* target,
                 int dpi);
