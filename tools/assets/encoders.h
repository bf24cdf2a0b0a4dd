// File formats the program ships its pictures in, plus PNG for previews.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace assets {

struct JpegOptions {
    int quality = 75;
    int dotsPerInch = 96;
};

void writeJpeg(const std::string& path, const RgbaImage& image, const JpegOptions& options);
RgbaImage readJpeg(const std::string& path);

struct GifFrame {
    RgbaImage image;     // full 48x48 picture for this moment; alpha < 128 is transparent
    int delayCentiseconds = 8;
};

// Writes a looping GIF89a with one shared 256-colour palette whose last entry
// is the transparent colour. Every frame after the first only stores the
// rectangle that changed; frames may add visible pixels but never remove
// them, because frames are left in place rather than cleared.
void writeGifAnimation(const std::string& path, const std::vector<GifFrame>& frames);

// Decodes an animation as the program shows it, with the program's own decoder: each frame over
// `backdrop` by its disposal method, frames that look alike merged into one.
std::vector<RgbaImage> readGifFramesOver(const std::string& path, Color backdrop);

// Each image becomes one 32-bit entry: PNG (RGBA) from 64 pixels up, below that BGRA with its AND
// mask, the form small sizes are read in everywhere.
void writeIco(const std::string& path, const std::vector<RgbaImage>& images);

std::vector<std::uint8_t> encodePng(const RgbaImage& image);
void writePng(const std::string& path, const RgbaImage& image);

}  // namespace assets
