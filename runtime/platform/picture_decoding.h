// The window definitions' pictures decoded to pixels, for every port: the board picture (JPEG,
// with libjpeg) and the animations (GIF, with giflib). Pixels are 32-bit words 0xFFRRGGBB, which
// a 32-bit Windows DIB and Qt's RGB32 images both read as they are.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

constexpr std::uint32_t opaquePixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

struct PictureFrames {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // the frames one below the other
    std::vector<int> delaysMs;          // one per frame
};

// Composites every frame over the background pixel, honouring each frame's disposal method and
// transparent index; consecutive frames that look the same are merged into one longer frame, so
// an animation wakes the program only when the picture changes. With animate off only the first
// frame is kept. False for a file giflib cannot read.
bool decodeGif(std::span<const unsigned char> bytes, std::uint32_t background, bool animate, PictureFrames& frames);

// Decodes a JPEG straight into the pixels that storage(width, height, context) gives (width x
// height words, or null to give up), so the picture needs no second copy. False on failure, after
// which the storage may hold anything.
using PixelStorage = std::uint32_t* (*)(int width, int height, void* context);
bool decodeJpeg(std::span<const unsigned char> bytes, PixelStorage storage, void* context);

bool isGif(std::span<const unsigned char> bytes);
bool isJpeg(std::span<const unsigned char> bytes);

// A picture of either format as frames in memory, for the ports that draw from pixels they keep:
// a JPEG is one frame with no delay. No frames (and no pixels) when it cannot be read.
PictureFrames decodePicture(std::span<const unsigned char> bytes, std::uint32_t background, bool animate);
