// Pictures drawn at other display scales: whole factors repeat every pixel as an exact block,
// factors in between filter bilinearly, and nothing leaves the source's colours or runs off its
// edges.
#include "runtime/platform/picture_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu, red = 0xFFFF0000u, blue = 0xFF0000FFu;

std::vector<std::uint32_t> scaled(const std::vector<std::uint32_t>& source, int width, int height, int scaledWidth,
                                  int scaledHeight, ScalingFilter filter) {
    std::vector<std::uint32_t> target(static_cast<std::size_t>(scaledWidth) * scaledHeight, 0x12345678u);
    scalePixels(source.data(), width, height, target.data(), scaledWidth, scaledHeight, filter);
    return target;
}

TEST(PictureScaling, TheFilterFollowsTheScale) {
    const struct {
        int dpi;
        ScalingFilter filter;
    } table[] = {{120, ScalingFilter::bilinear},     {144, ScalingFilter::bilinear}, {168, ScalingFilter::bilinear},
                 {192, ScalingFilter::repeatPixels}, {240, ScalingFilter::bilinear}, {288, ScalingFilter::repeatPixels}};
    for (const auto& row : table) EXPECT_EQ(scalingFilterFor(row.dpi), row.filter) << row.dpi << " dpi";
}

// At 200 % a one-pixel stroke becomes exactly two pixels wide: no pixel of another colour between.
TEST(PictureScaling, AWholeFactorRepeatsEveryPixelAsABlock) {
    const std::vector<std::uint32_t> source = {
        black, white, red,   //
        blue,  red,   black,
    };
    const std::vector<std::uint32_t> expected = {
        black, black, white, white, red,   red,    //
        black, black, white, white, red,   red,    //
        blue,  blue,  red,   red,   black, black,  //
        blue,  blue,  red,   red,   black, black,
    };
    EXPECT_EQ(scaled(source, 3, 2, 6, 4, ScalingFilter::repeatPixels), expected);
}

// At 150 % pixel centres map onto pixel centres: the new middle pixel is halfway, the edges keep
// the border colours, and the alpha channel stays opaque.
TEST(PictureScaling, InBetweenFactorsFilterBilinearly) {
    const std::vector<std::uint32_t> edge = {black, white};
    EXPECT_EQ(scaled(edge, 2, 1, 3, 1, ScalingFilter::bilinear), (std::vector<std::uint32_t>{black, 0xFF808080u, white}));

    // Two by two to three by three: the centre mixes all four corners equally.
    const std::vector<std::uint32_t> corners = {0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    const std::vector<std::uint32_t> result = scaled(corners, 2, 2, 3, 3, ScalingFilter::bilinear);
    EXPECT_EQ(result[0], corners[0]);
    EXPECT_EQ(result[2], corners[1]);
    EXPECT_EQ(result[6], corners[2]);
    EXPECT_EQ(result[8], corners[3]);
    EXPECT_EQ(result[4], 0xFF404040u);
    EXPECT_EQ(result[1], 0xFF000080u) << "halfway along the top edge";

    // A flat picture stays flat at any size: no dark seams at the edges.
    const std::vector<std::uint32_t> flat(48 * 48, 0xFFB4DC64u);
    for (std::uint32_t pixel : scaled(flat, 48, 48, 72, 72, ScalingFilter::bilinear)) ASSERT_EQ(pixel, 0xFFB4DC64u);
}

// Every port gives a picture the size Windows' MulDiv gives it, halves rounded up, and scales a
// strip of frames frame by frame: no frame's edge bleeds into the next one's.
TEST(PictureScaling, FramesTakeWindowsSizesOneByOne) {
    const struct {
        int length, dpi, scaled;
    } sizes[] = {{48, 96, 48}, {48, 120, 60}, {48, 144, 72}, {33, 144, 50}, {1, 144, 2}, {3, 120, 4}, {0, 144, 0}};
    for (const auto& row : sizes) EXPECT_EQ(scaledLength(row.length, row.dpi), row.scaled) << row.length << " at " << row.dpi;

    // Two frames of 2 x 1, one black, one white, at 144 dpi: 3 x 2 each, each flat.
    const std::vector<std::uint32_t> strip = {black, black, white, white};
    std::vector<std::uint32_t> target(12, 0x12345678u);
    scaleFrames(strip.data(), 2, 1, 2, target.data(), 144);
    EXPECT_EQ(target, (std::vector<std::uint32_t>{black, black, black, black, black, black,  //
                                                   white, white, white, white, white, white}));
}

}  // namespace
