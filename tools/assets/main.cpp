// Writes the program's pictures into a directory, and optionally enlarged
// previews of them for people to check by eye.
//
//   asset_generator OUT_DIR [--previews PREVIEW_DIR]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "encoders.h"
#include "pictures.h"

namespace {

using namespace assets;

// Chosen so the board lands at about 5 KB.
constexpr int kBoardQuality = 88;
constexpr int kIconSizes[] = {128, 96, 64, 48, 32};
// The sizes Linux icon themes look for that the icon file leaves out, each drawn at its own size
// (a scaled neighbour blurs the one-pixel outlines) and written as quenvo-<size>.png.
constexpr int kThemeOnlySizes[] = {256, 24, 22, 16};

RgbaImage blankImage(int width, int height, std::uint8_t grey) {
    RgbaImage img{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4, grey)};
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

// Pastes `src` enlarged `zoom` times, blending its alpha over what is there.
void paste(RgbaImage& dst, const RgbaImage& src, int left, int top, int zoom) {
    for (int y = 0; y < src.height * zoom; ++y)
        for (int x = 0; x < src.width * zoom; ++x) {
            const std::uint8_t* s = src.at(x / zoom, y / zoom);
            std::uint8_t* d = dst.at(left + x, top + y);
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * s[3] + d[c] * (255 - s[3]) + 127) / 255);
        }
}

void writeFrameSheet(const std::string& gifPath, const std::string& pngPath) {
    constexpr int kZoom = 4;
    constexpr int kColumns = 8;
    constexpr int kGap = 8;
    std::vector<RgbaImage> frames = readGifFramesOver(gifPath, rgb(160, 160, 160));
    const int cell = frames[0].width * kZoom;
    const int columns = std::min(kColumns, static_cast<int>(frames.size()));
    const int rows = (static_cast<int>(frames.size()) + kColumns - 1) / kColumns;
    RgbaImage sheet = blankImage(kGap + columns * (cell + kGap), kGap + rows * (cell + kGap), 255);
    for (size_t i = 0; i < frames.size(); ++i) {
        int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        paste(sheet, frames[i], kGap + col * (cell + kGap), kGap + row * (cell + kGap), kZoom);
    }
    writePng(pngPath, sheet);
}

void writeIconSheet(const std::vector<RgbaImage>& icons, const std::string& pngPath) {
    // Actual size on the first row, doubled on the second, over a checkerboard
    // so translucency shows.
    constexpr int kGap = 12;
    int width = kGap, height = kGap + 128 + kGap + 256 + kGap;
    for (const RgbaImage& icon : icons) width += icon.width * 2 + kGap;
    RgbaImage sheet = blankImage(width, height, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t v = ((x / 8 + y / 8) % 2) ? 200 : 240;
            std::uint8_t* p = sheet.at(x, y);
            p[0] = p[1] = p[2] = v;
        }
    int left = kGap;
    for (const RgbaImage& icon : icons) {
        paste(sheet, icon, left, kGap + 128 - icon.height, 1);
        paste(sheet, icon, left, kGap + 128 + kGap, 2);
        left += icon.width * 2 + kGap;
    }
    writePng(pngPath, sheet);
}

int run(const std::filesystem::path& out, const std::filesystem::path& previews) {
    std::filesystem::create_directories(out);
    const std::string dir = out.string() + "/";

    writeJpeg(dir + "board.jpg", drawBoard(), {kBoardQuality, 96});
    writeGifAnimation(dir + "right.gif", drawRightAnimation());
    writeGifAnimation(dir + "wrong.gif", drawWrongAnimation());
    std::vector<RgbaImage> icons;
    for (int size : kIconSizes) icons.push_back(drawIcon(size));
    writeIco(dir + "quenvo.ico", icons);
    std::vector<RgbaImage> themeIcons;
    for (int size : kThemeOnlySizes) {
        themeIcons.push_back(drawIcon(size));
        writePng(dir + "quenvo-" + std::to_string(size) + ".png", themeIcons.back());
    }

    if (!previews.empty()) {
        std::filesystem::create_directories(previews);
        const std::string pdir = previews.string() + "/";
        // Previews are made from the written files, so they show what ships.
        writePng(pdir + "board.png", readJpeg(dir + "board.jpg"));
        writeFrameSheet(dir + "right.gif", pdir + "right-frames.png");
        writeFrameSheet(dir + "wrong.gif", pdir + "wrong-frames.png");
        // The small theme sizes beside the icon file's; 256 would not fit the sheet's rows.
        std::vector<RgbaImage> sheetIcons = icons;
        sheetIcons.insert(sheetIcons.end(), themeIcons.begin() + 1, themeIcons.end());
        writeIconSheet(sheetIcons, pdir + "icon-sizes.png");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    std::filesystem::path previews;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--previews" && i + 1 < argc) {
            previews = argv[++i];
        } else if (out.empty() && !arg.starts_with("--")) {
            out = arg;
        } else {
            out.clear();
            break;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: %s OUT_DIR [--previews PREVIEW_DIR]\n", argv[0]);
        return 2;
    }
    try {
        return run(out, previews);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "asset_generator: %s\n", e.what());
        return 1;
    }
}
