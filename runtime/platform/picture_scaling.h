// Pictures drawn at a display scale other than 96 dpi, for every port that scales them itself.
#pragma once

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
