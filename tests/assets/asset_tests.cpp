// Decodes the committed pictures the way Windows and the program will, and
// checks the format facts the program and the installer rely on, plus a few
// coarse looks (colours and layout) that a broken drawing would lose.

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace {

// Each asset is read from ASSET_DIR whole, decoded through libjpeg, giflib, libpng or the DIB
// parser below, and turned into plain data: Rgb pixels, palette indices or BGRA bytes. Fixtures do
// that decoding in SetUp, so a test body starts from finished data and only compares. The GIF
// tests share composite, which replays the frames into full pictures, and statsOf, which averages
// chosen pixels of them. Header facts are compared exactly, while looks are compared with wide
// margins. An unreadable file throws or records a failure in the decoder.
std::string assetPath(const std::string& name) { return std::string(ASSET_DIR) + "/" + name; }

// Throws when the file will not open, so a missing asset fails with its path instead of reaching a
// decoder as empty data.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The channels are int so that sums over many pixels and comparisons such as c.r > c.g + 60 do not
// wrap at 255.
struct Rgb {
    int r, g, b;
};

// ---- board.jpg ---------------------------------------------------------------

[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    // libjpeg requires that error_exit does not return. Throwing satisfies that, and in decodeJpeg
    // the unwinding runs guard, which releases the decompressor.
    throw std::runtime_error(message);
}

// The header defaults are values the tests reject, such as progressive = true and densityUnit =
// -1, so a field that was not filled in cannot pass by accident.
struct DecodedJpeg {
    int width = 0, height = 0, components = 0;
    J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
    bool sawJfif = false;
    int jfifMajor = 0, jfifMinor = 0;
    int densityUnit = -1, xDensity = 0, yDensity = 0;
    bool progressive = true, arithmetic = true;
    std::vector<Rgb> pixels;

    // Pixels are stored row by row from the top: in a picture 358 wide, (10, 2) is element 2 * 358
    // + 10 = 726. There is no range check, so x and y must lie inside the picture.
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

DecodedJpeg decodeJpeg(const std::vector<std::uint8_t>& bytes) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    // This has to follow jpeg_std_error, which fills the whole table, and precede
    // jpeg_create_decompress, which can already report errors. The stock error_exit would end the
    // test process.
    jerr.error_exit = jpegFail;
    jpeg_create_decompress(&cinfo);
    std::unique_ptr<jpeg_decompress_struct, void (*)(jpeg_decompress_struct*)> guard(&cinfo, jpeg_destroy_decompress);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);

    DecodedJpeg d;
    d.width = static_cast<int>(cinfo.image_width);
    d.height = static_cast<int>(cinfo.image_height);
    d.components = cinfo.num_components;
    // This is the colour space stored in the file. The RGB requested further down concerns only
    // the output and leaves this field alone.
    d.colorSpace = cinfo.jpeg_color_space;
    d.sawJfif = cinfo.saw_JFIF_marker;
    d.jfifMajor = cinfo.JFIF_major_version;
    d.jfifMinor = cinfo.JFIF_minor_version;
    d.densityUnit = cinfo.density_unit;
    d.xDensity = cinfo.X_density;
    d.yDensity = cinfo.Y_density;
    d.progressive = cinfo.progressive_mode;
    d.arithmetic = cinfo.arith_code;

    // The request belongs between reading the header, which sets the default output space, and
    // starting decompression, which fixes it. It also guarantees the three samples per pixel that
    // the row buffer is sized for.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<JSAMPLE> row(static_cast<size_t>(cinfo.output_width) * 3);
    // jpeg_read_scanlines advances output_scanline itself, which is what ends this loop.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (size_t x = 0; x < cinfo.output_width; ++x) d.pixels.push_back({row[x * 3], row[x * 3 + 1], row[x * 3 + 2]});
    }
    jpeg_finish_decompress(&cinfo);
    return d;
}

// Every start-of-frame marker in the file, found by walking the segments.
std::vector<int> frameMarkers(const std::vector<std::uint8_t>& bytes) {
    std::vector<int> found;
    size_t i = 2;  // after SOI
    // Needs four readable bytes: 0xFF, the marker and a two-byte length. A length that leads past
    // the end of the file, or to a byte other than 0xFF, stops the walk.
    while (i + 4 <= bytes.size() && bytes[i] == 0xFF) {
        int marker = bytes[i + 1];
        if (marker == 0xDA) break;  // entropy-coded data follows
        // The length is big-endian and counts its own two bytes but not the marker's two. A
        // segment at i = 2 with length bytes 00 10 is 16 long, so the next one starts at 2 + 2 +
        // 16 = 20.
        size_t length = (static_cast<size_t>(bytes[i + 2]) << 8) | bytes[i + 3];
        // C4, C8 and CC lie inside the start-of-frame range but are not frames: they are Huffman
        // tables, a reserved code and arithmetic conditioning.
        bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) found.push_back(marker);
        i += 2 + length;
    }
    return found;
}

// Keeps the raw bytes beside the decoded picture, because the marker walk and the size test need
// the file itself.
class BoardJpeg : public ::testing::Test {
protected:
    void SetUp() override {
        bytes = readFile(assetPath("board.jpg"));
        board = decodeJpeg(bytes);
    }
    std::vector<std::uint8_t> bytes;
    DecodedJpeg board;
};

TEST_F(BoardJpeg, HasTheExpectedJfifHeader) {
    EXPECT_EQ(board.width, 358);
    EXPECT_EQ(board.height, 262);
    EXPECT_EQ(board.components, 3);
    EXPECT_EQ(board.colorSpace, JCS_YCbCr);
    ASSERT_TRUE(board.sawJfif);
    EXPECT_EQ(board.jfifMajor, 1);
    EXPECT_EQ(board.jfifMinor, 1);
    EXPECT_EQ(board.densityUnit, 1);  // dots per inch
    EXPECT_EQ(board.xDensity, 96);
    EXPECT_EQ(board.yDensity, 96);
}

TEST_F(BoardJpeg, IsBaselineHuffmanCoded) {
    EXPECT_FALSE(board.progressive);
    EXPECT_FALSE(board.arithmetic);
    // Comparing the whole list demands exactly one frame and that it is C0. The two flags above
    // would also be false for extended sequential coding, C1.
    EXPECT_EQ(frameMarkers(bytes), std::vector<int>{0xC0});
}

TEST_F(BoardJpeg, StaysSmall) {
    EXPECT_GE(bytes.size(), 4000u);
    EXPECT_LE(bytes.size(), 7000u);
}

TEST_F(BoardJpeg, IsDeepBlueDarkeningTowardsTheEdgesWithALightBandLowerRight) {
    // The rectangle excludes x1 and y1 and must not be empty, since n is the divisor. The corner
    // call covers 30 * 30 = 900 pixels, the centre call 60 * 60 = 3600.
    auto average = [&](int x0, int y0, int x1, int y1) {
        Rgb sum{0, 0, 0};
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                sum.r += board.at(x, y).r;
                sum.g += board.at(x, y).g;
                sum.b += board.at(x, y).b;
            }
        return Rgb{sum.r / n, sum.g / n, sum.b / n};
    };
    Rgb centre = average(150, 100, 210, 160);
    Rgb corner = average(0, 0, 30, 30);
    EXPECT_GT(centre.b, centre.r + 50);
    EXPECT_GT(centre.b, centre.g + 30);
    EXPECT_LT(centre.b, 200) << "a backdrop, not a bright sky";
    EXPECT_LT(corner.b + 20, centre.b) << "vignette";

    // Brightness is the sum of the three channels, at most 765, so the margin of 150 below amounts
    // to 50 per channel. Taking the maximum rather than the average lets a narrow band count.
    auto brightest = [&](int x0, int y0, int x1, int y1) {
        int best = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) best = std::max(best, board.at(x, y).r + board.at(x, y).g + board.at(x, y).b);
        return best;
    };
    const int w = board.width, h = board.height;
    EXPECT_GT(brightest(w / 2, h / 2, w, h), brightest(0, 0, w / 2, h / 2) + 150);
}

// ---- right.gif / wrong.gif ------------------------------------------------------

constexpr int kSide = 48;
// Serves both as the transparent palette index and as composite's mark for a pixel not drawn yet,
// so no visible colour may use index 255.
constexpr int kTransparent = 255;

struct GifCloser {
    void operator()(GifFileType* g) const { DGifCloseFile(g, nullptr); }
};
using Gif = std::unique_ptr<GifFileType, GifCloser>;

// Opening reads only the start of the file; DGifSlurp then loads the frames and their extension
// blocks into SavedImages, which the tests index. If that fails, the message is built while gif is
// still alive, and the unwinding closes it afterwards.
Gif openGif(const std::string& path) {
    int error = 0;
    Gif gif(DGifOpenFileName(path.c_str(), &error));
    if (!gif) throw std::runtime_error(std::string("giflib: ") + GifErrorString(error));
    if (DGifSlurp(gif.get()) == GIF_ERROR) throw std::runtime_error(std::string("giflib: ") + GifErrorString(gif->Error));
    return gif;
}

// Palette indices as shown after each frame: frames stay in place and their
// transparent pixels keep what was there. 255 where nothing was ever drawn.
std::vector<std::vector<int>> composite(const GifFileType* gif) {
    std::vector<std::vector<int>> states;
    // The canvas carries over from frame to frame, and a full copy of its 48 * 48 = 2304 indices
    // is stored after each one. That makes states[n] the picture seen during frame n + 1.
    std::vector<int> shown(static_cast<size_t>(kSide) * kSide, kTransparent);
    for (int n = 0; n < gif->ImageCount; ++n) {
        const SavedImage& f = gif->SavedImages[n];
        for (int y = 0; y < f.ImageDesc.Height; ++y)
            for (int x = 0; x < f.ImageDesc.Width; ++x) {
                // RasterBits is packed to the frame's own width, while shown uses the full 48.
                // With Left 10 and Top 5, frame pixel (2, 1) lands at (5 + 1) * 48 + 10 + 2 = 300.
                // The frame has to lie inside the screen.
                int index = f.RasterBits[y * f.ImageDesc.Width + x];
                if (index != kTransparent)
                    shown[static_cast<size_t>(f.ImageDesc.Top + y) * kSide + f.ImageDesc.Left + x] = index;
            }
        states.push_back(shown);
    }
    return states;
}

// Looks only in the global palette, which is enough because the tests require frames without a
// local table. The index must be below the palette's ColorCount.
Rgb colourOf(const GifFileType* gif, int index) {
    const GifColorType& c = gif->SColorMap->Colors[index];
    return {c.Red, c.Green, c.Blue};
}

// The margins ask for a clear lead instead of an exact shade: (200, 60, 70) is red because 200
// exceeds both 120 and 110. A colour cannot be both red and green, as each test needs its own
// channel to beat the other.
bool isRed(Rgb c) { return c.r > c.g + 60 && c.r > c.b + 40; }
bool isGreen(Rgb c) { return c.g > c.r + 20 && c.g > c.b + 10; }
bool isWhite(Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; }

struct AnimationCase {
    const char* name;
    const char* file;
    // The length of this list is also the expected number of frames.
    std::vector<int> delays;  // centiseconds, one per frame
};

void PrintTo(const AnimationCase& c, std::ostream* os) { *os << c.file; }

std::vector<int> wrongDelays() {
    // The parentheses matter: this makes 34 entries of 8, whereas braces would make the two
    // entries 34 and 8. With the changed ends one pass lasts 20 + 32 * 8 + 30 = 306 centiseconds.
    std::vector<int> d(34, 8);
    d.front() = 20;
    d.back() = 30;
    return d;
}

class Animation : public ::testing::TestWithParam<AnimationCase> {
protected:
    void SetUp() override {
        path = assetPath(GetParam().file);
        gif = openGif(path);
    }
    // Kept so that a test can reopen the file and read the signature from its raw bytes.
    std::string path;
    Gif gif;
};

TEST_P(Animation, HasAGif89aScreenWithAFullGlobalPalette) {
    std::vector<std::uint8_t> bytes = readFile(path);
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
    EXPECT_EQ(gif->SWidth, kSide);
    EXPECT_EQ(gif->SHeight, kSide);
    ASSERT_NE(gif->SColorMap, nullptr);
    EXPECT_EQ(gif->SColorMap->ColorCount, 256);
    EXPECT_EQ(gif->SBackGroundColor, kTransparent);
}

TEST_P(Animation, LoopsForever) {
    ASSERT_GT(gif->ImageCount, 0);
    const SavedImage& first = gif->SavedImages[0];
    bool found = false;
    // giflib attaches extensions found ahead of a frame to that frame, and stores a further
    // sub-block as a separate continuation block. The bound i + 1 leaves room for the data block
    // that must follow the application block.
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& app = first.ExtensionBlocks[i];
        if (app.Function != APPLICATION_EXT_FUNC_CODE) continue;
        ASSERT_EQ(app.ByteCount, 11);
        ASSERT_EQ(std::memcmp(app.Bytes, "NETSCAPE2.0", 11), 0);
        const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
        ASSERT_EQ(data.Function, CONTINUE_EXT_FUNC_CODE);
        ASSERT_EQ(data.ByteCount, 3);
        EXPECT_EQ(data.Bytes[0], 1);
        // The count is little-endian, and zero means repeating without end.
        EXPECT_EQ(data.Bytes[1] | (data.Bytes[2] << 8), 0) << "loop count";
        found = true;
    }
    EXPECT_TRUE(found) << "no NETSCAPE2.0 block before the first frame";
}

TEST_P(Animation, EveryFrameIsTimedLeftInPlaceAndTransparentAt255) {
    const std::vector<int>& delays = GetParam().delays;
    ASSERT_EQ(gif->ImageCount, static_cast<int>(delays.size()));
    for (int n = 0; n < gif->ImageCount; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n + 1));
        GraphicsControlBlock gcb{};
        // The call fails for a frame without a graphics control block, so the assertion stops the
        // test before gcb is compared.
        ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), n, &gcb), GIF_OK);
        EXPECT_EQ(gcb.DelayTime, delays[static_cast<size_t>(n)]);
        // composite relies on this mode: it never clears or restores an area between frames.
        EXPECT_EQ(gcb.DisposalMode, DISPOSE_DO_NOT);
        EXPECT_EQ(gcb.TransparentColor, kTransparent);  // also means the flag is set
        const GifImageDesc& d = gif->SavedImages[n].ImageDesc;
        EXPECT_FALSE(d.Interlace);
        EXPECT_EQ(d.ColorMap, nullptr) << "local colour table";
    }
}

TEST_P(Animation, FirstFrameCoversTheImageAndLaterOnesOnlyPartOfIt) {
    ASSERT_GT(gif->ImageCount, 1);
    const GifImageDesc& first = gif->SavedImages[0].ImageDesc;
    EXPECT_EQ(first.Left, 0);
    EXPECT_EQ(first.Top, 0);
    EXPECT_EQ(first.Width, kSide);
    EXPECT_EQ(first.Height, kSide);
    for (int n = 1; n < gif->ImageCount; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n + 1));
        const GifImageDesc& d = gif->SavedImages[n].ImageDesc;
        EXPECT_GE(d.Left, 0);
        EXPECT_GE(d.Top, 0);
        EXPECT_GT(d.Width, 0);
        EXPECT_GT(d.Height, 0);
        EXPECT_LE(d.Left + d.Width, kSide);
        EXPECT_LE(d.Top + d.Height, kSide);
        EXPECT_LT(d.Width * d.Height, kSide * kSide);
    }
}

TEST_P(Animation, PictureSitsOnTransparencyAndShowsARoseOnAGreenStem) {
    // Copies the first picture, since the vector returned by composite is gone at the end of this
    // statement and a reference into it would dangle.
    std::vector<int> first = composite(gif.get()).front();
    int transparent = 0, red = 0, green = 0;
    for (int index : first) {
        if (index == kTransparent) {
            ++transparent;
            continue;
        }
        red += isRed(colourOf(gif.get(), index));
        green += isGreen(colourOf(gif.get(), index));
    }
    EXPECT_GT(transparent, kSide * kSide / 3);
    EXPECT_GT(red, 80);
    EXPECT_GT(green, 80);
    // Index is y * 48 + x, so the four corners are 0, 47, 2256 and 2303.
    for (int corner : {0, kSide - 1, kSide * (kSide - 1), kSide * kSide - 1})
        EXPECT_EQ(first[static_cast<size_t>(corner)], kTransparent);
}

// The short names label the test instances, because GoogleTest does not accept the dot of a file
// name there.
INSTANTIATE_TEST_SUITE_P(Assets, Animation,
                         ::testing::Values(AnimationCase{"Right", "right.gif", std::vector<int>(15, 8)},
                                           AnimationCase{"Wrong", "wrong.gif", wrongDelays()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Centroid and colour statistics over a set of pixel positions.
struct Stats {
    double x = 0, y = 0, r = 0, g = 0, b = 0;
};

// Positions are y * kSide + x, so 300 gives x = 12 and y = 6. Passing the same positions with two
// states compares the same pixels over time. The list must not be empty, or the averages divide by
// zero, which is why callers assert its size first.
Stats statsOf(const GifFileType* gif, const std::vector<int>& state, const std::vector<size_t>& where) {
    Stats s;
    for (size_t i : where) {
        Rgb c = colourOf(gif, state[i]);
        s.x += static_cast<double>(i % kSide);
        s.y += static_cast<double>(i / kSide);
        s.r += c.r;
        s.g += c.g;
        s.b += c.b;
    }
    double n = static_cast<double>(where.size());
    return {s.x / n, s.y / n, s.r / n, s.g / n, s.b / n};
}

TEST(RightAnimation, GlintsWanderOverTheBudAboveTheStem) {
    Gif gif = openGif(assetPath("right.gif"));
    auto states = composite(gif.get());
    ASSERT_EQ(states.size(), 15u);

    std::vector<size_t> red, green;
    for (size_t i = 0; i < states[0].size(); ++i) {
        if (states[0][i] == kTransparent) continue;
        Rgb c = colourOf(gif.get(), states[0][i]);
        if (isRed(c)) red.push_back(i);
        if (isGreen(c)) green.push_back(i);
    }
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(green.empty());
    Stats bud = statsOf(gif.get(), states[0], red);
    Stats stem = statsOf(gif.get(), states[0], green);
    // y grows downwards, so the smaller average is the higher one on screen.
    EXPECT_LT(bud.y + 8, stem.y) << "the bud should stand above its stem and leaves";
    EXPECT_NEAR(bud.x, kSide / 2.0, 4) << "upright, in the middle";

    // The box starts inside out, with minimum 48 and maximum 0, so the first red pixel sets all
    // four sides. It comes from the first frame only, and the glints of later frames are held to
    // it.
    int minX = kSide, maxX = 0, minY = kSide, maxY = 0;
    for (size_t i : red) {
        minX = std::min(minX, static_cast<int>(i % kSide));
        maxX = std::max(maxX, static_cast<int>(i % kSide));
        minY = std::min(minY, static_cast<int>(i / kSide));
        maxY = std::max(maxY, static_cast<int>(i / kSide));
    }
    // Positions are collected in ascending order, so two frames with the same white pixels yield
    // equal lists and count once.
    std::set<std::vector<size_t>> distinctGlints;
    for (size_t n = 0; n < states.size(); ++n) {
        SCOPED_TRACE("frame " + std::to_string(n + 1));
        std::vector<size_t> white;
        for (size_t i = 0; i < states[n].size(); ++i)
            if (states[n][i] != kTransparent && isWhite(colourOf(gif.get(), states[n][i]))) white.push_back(i);
        EXPECT_GE(white.size(), 3u);
        for (size_t i : white) {
            int x = static_cast<int>(i % kSide), y = static_cast<int>(i / kSide);
            EXPECT_TRUE(x >= minX && x <= maxX && y >= minY && y <= maxY) << "glint off the petals at " << x << "," << y;
        }
        distinctGlints.insert(white);
    }
    EXPECT_GE(distinctGlints.size(), 10u) << "glints should move from frame to frame";
}

class WrongAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        gif = openGif(assetPath("wrong.gif"));
        states = composite(gif.get());
        // A fatal failure in SetUp keeps the test body from running, so the tests can index up to
        // states[33] without checking.
        ASSERT_EQ(states.size(), 34u);
    }
    Gif gif;
    std::vector<std::vector<int>> states;
};

TEST_F(WrongAnimation, WiltsOverTheFirst21FramesThenHolds) {
    // n counts from zero, so this covers frames 2 to 21, and each must differ visibly from the one
    // before.
    for (size_t n = 1; n < 21; ++n) EXPECT_NE(states[n], states[n - 1]) << "frame " << n + 1 << " changes nothing";
    for (size_t n = 21; n < 34; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n + 1));
        EXPECT_EQ(states[n], states[20]);
        // The holding frames are single transparent pixels that only add time: twelve of 8 and a
        // last one of 30 make 126 centiseconds.
        const SavedImage& f = gif->SavedImages[n];
        EXPECT_EQ(f.ImageDesc.Width, 1);
        EXPECT_EQ(f.ImageDesc.Height, 1);
        EXPECT_EQ(f.RasterBits[0], kTransparent);
    }
}

TEST_F(WrongAnimation, BloomHangsLeftAndDarkensToPurpleWhileLeavesYellow) {
    const std::vector<int>& fresh = states[0];
    const std::vector<int>& wilted = states[20];
    std::vector<size_t> bloom, leaves, lowest;
    for (size_t i = 0; i < fresh.size(); ++i) {
        if (fresh[i] == kTransparent) continue;
        Rgb c = colourOf(gif.get(), fresh[i]);
        if (isRed(c)) bloom.push_back(i);
        if (isGreen(c) && wilted[i] != fresh[i]) leaves.push_back(i);  // the stem keeps its colour
        // The bottom row, y = 47, shows where the stem stands, which gives the hanging head
        // something to be measured against.
        if (i / kSide == kSide - 1) lowest.push_back(i);
    }
    ASSERT_GT(bloom.size(), 80u);
    ASSERT_GT(leaves.size(), 30u);
    ASSERT_FALSE(lowest.empty());

    Stats before = statsOf(gif.get(), fresh, bloom);
    // Uses the positions that were red when fresh. They still hold a colour here, because
    // composite never turns a drawn pixel transparent again.
    Stats after = statsOf(gif.get(), wilted, bloom);
    Stats stemFoot = statsOf(gif.get(), fresh, lowest);
    EXPECT_LT(before.x + 8, stemFoot.x) << "head should hang to the left of where the stem stands";
    EXPECT_LT(before.y, kSide / 2.0) << "head should hang from the top of the bent stem";

    EXPECT_LT(after.r + after.g + after.b, before.r + before.g + before.b - 60) << "bloom should darken";
    EXPECT_GT(after.b, after.g + 20) << "dark purple, not brown";
    EXPECT_GT(after.b, before.b + 15);
    EXPECT_LT(after.r, before.r - 40);

    Stats leafBefore = statsOf(gif.get(), fresh, leaves);
    Stats leafAfter = statsOf(gif.get(), wilted, leaves);
    EXPECT_GT(leafAfter.r, leafBefore.r + 40) << "leaves should yellow";
    // Yellow means red and green both well above blue, so the two comparisons belong together.
    EXPECT_GT(leafAfter.r, leafAfter.b + 40);
    EXPECT_GT(leafAfter.g, leafAfter.b + 40);
}

// ---- quenvo.ico -----------------------------------------------------------------

std::uint32_t le16(const std::vector<std::uint8_t>& b, size_t at) {
    // Reads through at(), so a truncated file raises out_of_range and fails the test instead of
    // reading past the end.
    return static_cast<std::uint32_t>(b.at(at) | (b.at(at + 1) << 8));
}
std::uint32_t le32(const std::vector<std::uint8_t>& b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// The common form of both entry kinds, so the tests need not know whether an image came from a DIB
// or a PNG. Pixel (x, y) starts at byte (y * size + x) * 4, in the order blue, green, red, alpha.
struct IconImage {
    int size = 0;
    std::vector<std::uint8_t> bgra;  // top-down
    std::vector<bool> masked;        // AND mask, top-down
};

// Decodes a PNG entry with libpng, checking its header on the way: 8-bit RGBA, not interlaced,
// n × n.
IconImage decodePngEntry(const std::vector<std::uint8_t>& file, size_t offset, size_t bytes, int size) {
    const size_t n = static_cast<size_t>(size);
    IconImage img{size, std::vector<std::uint8_t>(n * n * 4), std::vector<bool>(n * n)};
    struct Source {
        const std::uint8_t* at;
        // Clamps the readable length to what the file holds: in a file of 100 bytes, offset 60
        // with 80 bytes claimed leaves 40. The inner min keeps the subtraction from wrapping when
        // offset lies beyond the end.
        size_t left;
    } source{file.data() + offset, std::min(bytes, file.size() - std::min(offset, file.size()))};
    // Allocated ahead of setjmp, because a jump back does not run destructors of objects created
    // later.
    std::vector<png_bytep> rows(n);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a broken file by jumping back here; nothing made after this point needs freeing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        ADD_FAILURE() << "libpng cannot read the entry";
        return img;
    }
    // libpng takes a plain function pointer, so the lambda captures nothing and gets its Source
    // through png_get_io_ptr. png_error does not return, so the copy below it runs only when
    // enough bytes are left.
    png_set_read_fn(png, &source, [](png_structp p, png_bytep out, size_t length) {
        auto* from = static_cast<Source*>(png_get_io_ptr(p));
        if (length > from->left) png_error(p, "the entry ends early");
        std::memcpy(out, from->at, length);
        from->at += length;
        from->left -= length;
    });
    png_read_info(png, info);
    const bool square = png_get_image_width(png, info) == n && png_get_image_height(png, info) == n;
    const bool rgba8 = png_get_bit_depth(png, info) == 8 && png_get_color_type(png, info) == PNG_COLOR_TYPE_RGBA;
    EXPECT_EQ(png_get_image_width(png, info), n);
    EXPECT_EQ(png_get_image_height(png, info), n);
    EXPECT_EQ(png_get_bit_depth(png, info), 8) << "8 bits a channel";
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGBA) << "RGBA: 32 bits a pixel with alpha";
    EXPECT_EQ(png_get_interlace_type(png, info), PNG_INTERLACE_NONE) << "not interlaced";
    // The buffer holds exactly n * n * 4 bytes, so rows are read only when size and format match.
    // On a mismatch the expectations above have already failed and the image stays zeroed.
    if (square && rgba8) {
        // Must be set before the rows are read; it makes libpng deliver the same byte order as the
        // DIB entries.
        png_set_bgr(png);
        for (size_t y = 0; y < n; ++y) rows[y] = &img.bgra[y * n * 4];
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    for (size_t i = 0; i < n * n; ++i) img.masked[i] = img.bgra[i * 4 + 3] == 0;  // PNG entries carry no mask; alpha says it all
    return img;
}

// Parses the directory and every entry, a 32-bit DIB or a PNG, checking the headers as it goes.
std::vector<IconImage> parseIcon(const std::vector<std::uint8_t>& file) {
    std::vector<IconImage> images;
    EXPECT_EQ(le16(file, 0), 0u);
    EXPECT_EQ(le16(file, 2), 1u) << "type icon";
    const size_t count = le16(file, 4);
    for (size_t e = 0; e < count; ++e) {
        // A 6-byte header is followed by 16-byte entries, so the third entry, e = 2, starts at 38.
        const size_t entry = 6 + 16 * e;
        // The size field is a single byte and cannot hold 256, so the format writes 0 for it.
        const int size = file.at(entry) == 0 ? 256 : file.at(entry);
        SCOPED_TRACE("entry " + std::to_string(size));
        EXPECT_EQ(file.at(entry + 1), file.at(entry)) << "square";
        EXPECT_EQ(le16(file, entry + 4), 1u) << "planes";
        EXPECT_EQ(le16(file, entry + 6), 32u) << "bits per pixel";
        const size_t bytes = le32(file, entry + 8), offset = le32(file, entry + 12);
        EXPECT_LE(offset + bytes, file.size());
        // The first two signature bytes are enough to tell the kinds apart, since a DIB entry
        // begins with its header size, 40.
        if (bytes >= 8 && file.at(offset) == 0x89 && file.at(offset + 1) == 'P') {
            images.push_back(decodePngEntry(file, offset, bytes, size));
            continue;
        }

        const size_t n = static_cast<size_t>(size);
        // Mask rows hold one bit per pixel, padded to four bytes: n = 48 gives 79 / 32 * 4 = 8
        // bytes, not 6.
        const size_t maskStride = (n + 31) / 32 * 4;
        EXPECT_EQ(le32(file, offset), 40u) << "BITMAPINFOHEADER";
        EXPECT_EQ(le32(file, offset + 4), n);
        EXPECT_EQ(le32(file, offset + 8), 2 * n) << "height counts colour and mask rows";
        EXPECT_EQ(le16(file, offset + 12), 1u);
        EXPECT_EQ(le16(file, offset + 14), 32u);
        EXPECT_EQ(le32(file, offset + 16), 0u) << "BI_RGB";
        EXPECT_GE(bytes, 40 + n * n * 4 + maskStride * n);

        IconImage img{size, std::vector<std::uint8_t>(n * n * 4), std::vector<bool>(n * n)};
        const size_t colour = offset + 40, mask = colour + n * n * 4;
        for (size_t row = 0; row < n; ++row) {
            const size_t y = n - 1 - row;  // stored bottom-up
            for (size_t x = 0; x < n; ++x) {
                for (size_t c = 0; c < 4; ++c) img.bgra[(y * n + x) * 4 + c] = file.at(colour + (row * n + x) * 4 + c);
                // The leftmost pixel is the highest bit: x = 10 is bit 7 - 2 = 5 of the row's
                // second byte.
                img.masked[y * n + x] = (file.at(mask + row * maskStride + x / 8) >> (7 - x % 8)) & 1;
            }
        }
        images.push_back(std::move(img));
    }
    return images;
}

class Icon : public ::testing::Test {
protected:
    void SetUp() override {
        images = parseIcon(readFile(assetPath("quenvo.ico")));
        // The sizes Linux icon themes look for beyond the icon file's, drawn at their own size.
        for (int size : {256, 24, 22, 16}) {
            SCOPED_TRACE("quenvo-" + std::to_string(size) + ".png");
            std::vector<std::uint8_t> png = readFile(assetPath("quenvo-" + std::to_string(size) + ".png"));
            themeImages.push_back(decodePngEntry(png, 0, png.size(), size));
        }
        // Lets the appearance tests cover both sources in one loop, while the test of the five
        // sizes looks at images alone.
        everyImage = images;
        everyImage.insert(everyImage.end(), themeImages.begin(), themeImages.end());
    }
    std::vector<IconImage> images;       // the icon file's
    std::vector<IconImage> themeImages;  // the PNG files beside it
    std::vector<IconImage> everyImage;
};

TEST_F(Icon, HoldsFiveSizesLargestFirst) {
    std::vector<int> sizes;
    for (const IconImage& img : images) sizes.push_back(img.size);
    EXPECT_EQ(sizes, (std::vector<int>{128, 96, 64, 48, 32}));
}

TEST_F(Icon, EverySizeUsesItsAlphaChannelAndAMatchingMask) {
    for (const IconImage& img : everyImage) {
        SCOPED_TRACE("size " + std::to_string(img.size));
        int clear = 0, partial = 0, opaque = 0, maskMismatch = 0;
        for (size_t i = 0; i < img.masked.size(); ++i) {
            std::uint8_t a = img.bgra[i * 4 + 3];
            clear += a == 0;
            opaque += a == 255;
            partial += a > 0 && a < 255;
            // For PNG images the mask was itself derived from alpha, so this comparison tells
            // something new only for DIB entries, which store their own.
            maskMismatch += img.masked[i] != (a == 0);
        }
        EXPECT_GT(clear, 0);
        EXPECT_GT(opaque, 0);
        EXPECT_GT(partial, img.size * img.size / 10) << "translucent folder, smooth edges";
        EXPECT_EQ(maskMismatch, 0);
        EXPECT_EQ(img.bgra[3], 0) << "corner should be see-through";
    }
}

TEST_F(Icon, ShowsAPaleBlueTranslucentFolderWithAWhiteSheet) {
    for (const IconImage& img : everyImage) {
        SCOPED_TRACE("size " + std::to_string(img.size));
        const size_t n = static_cast<size_t>(img.size);
        int paleBlueTranslucent = 0, whiteInTopHalf = 0;
        for (size_t y = 0; y < n; ++y)
            for (size_t x = 0; x < n; ++x) {
                const std::uint8_t* p = &img.bgra[(y * n + x) * 4];
                int b = p[0], g = p[1], r = p[2], a = p[3];
                // The alpha range leaves out faint edge pixels as well as nearly solid ones, so
                // only the translucent body counts.
                if (a >= 128 && a < 250 && b > r + 30 && b > 180) ++paleBlueTranslucent;
                if (a == 255 && r > 235 && g > 235 && b > 235 && y < n / 2) ++whiteInTopHalf;
            }
        // The limits scale with the area: at n = 32 more than 256 pale blue and more than 25 white
        // pixels are needed.
        EXPECT_GT(paleBlueTranslucent, static_cast<int>(n * n / 4));
        EXPECT_GT(whiteInTopHalf, static_cast<int>(n * n / 40));
    }
}

}  // namespace
