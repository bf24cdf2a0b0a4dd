/*
 * Encodes 8-bit RGBA images as JPEG, PNG, ICO and animated GIF, and reads JPEG and GIF back into
 * the same RGBA form. PNG and ICO are built completely in memory and then stored in one go, and
 * ICO reuses the PNG encoder for its larger entries. JPEG and GIF are streamed through their
 * libraries into an open file. The GIF path first derives one palette from the frames, turns each
 * frame into palette indices, then writes only the rectangle that differs from what is already on
 * screen. Library errors become std::runtime_error, so cleanup relies on destructors and on the
 * catch blocks around the libjpeg structs.
 */
#include "encoders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include "runtime/platform/picture_decoding.h"

namespace assets {

namespace {

// The message reads "what: path", so callers pass a phrase that still makes sense when followed by
// a colon and a file name.
[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + ": " + path);
}

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const std::string& path, const char* mode) {
    File f(std::fopen(path.c_str(), mode));
    if (!f) fail("cannot open", path);
    return f;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write", path);
}

// Keeps only the low 16 bits, low byte first; higher bits of v are dropped silently.
void putLe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The low half goes out first, so 0x01020304 is stored as 04 03 02 01.
void putLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

// libjpeg reports fatal errors through a callback that must not return.
[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) {
    // The text is formatted into this local buffer before throwing, because the catch blocks in
    // writeJpeg and readJpeg destroy cinfo during unwinding.
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    throw std::runtime_error(std::string("libjpeg: ") + message);
}

// ---- GIF palette -------------------------------------------------------

using Rgb = std::array<std::uint8_t, 3>;
// The last of the 256 slots is reserved for transparency. Opaque colours use slots 0 to 254, so an
// index of 255 can't be mistaken for a colour.
constexpr int kTransparentIndex = 255;
constexpr int kOpaqueColours = 255;

// Gives 0xRRGGBB, so (18, 52, 86) becomes 0x123456. Alpha is ignored, so callers must test it
// themselves.
std::uint32_t packRgb(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
}

// The two members are tied by slot number: index maps each source colour to the position in
// colours that replaces it. Many source colours may share one slot.
struct Palette {
    std::vector<Rgb> colours;                   // at most 255
    std::map<std::uint32_t, std::uint8_t> index;  // exact colour -> palette slot
};

// Median cut over every opaque colour of every frame, so one global palette
// serves the whole animation. Ties are broken by colour value to stay
// deterministic.
Palette buildPalette(const std::vector<GifFrame>& frames) {
    // An ordered map, so the entries built from it start in the same order for the same input.
    // Pixels with alpha below 128 count as transparent and are left out; toIndices must use the
    // same threshold.
    std::map<std::uint32_t, std::uint32_t> histogram;
    for (const GifFrame& f : frames)
        for (int y = 0; y < f.image.height; ++y)
            for (int x = 0; x < f.image.width; ++x)
                if (f.image.at(x, y)[3] >= 128) ++histogram[packRgb(f.image.at(x, y))];

    struct Entry {
        std::uint32_t rgb;
        std::uint32_t count;
    };
    std::vector<Entry> entries;
    for (auto [rgb, count] : histogram) entries.push_back({rgb, count});
    // Picks red, green or blue for c = 0, 1 or 2 by shifting 16, 8 or 0 bits, the reverse of
    // packRgb.
    auto channel = [](std::uint32_t rgb, int c) { return static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF); };

    // A half-open slice of entries. The boxes together cover entries without overlapping, and
    // splitting one only reorders its own slice, so the other boxes stay valid.
    struct Range {
        size_t begin, end;
    };
    std::vector<Range> boxes;
    // With no opaque pixel at all there is no box, the split loop stops at once and the palette
    // comes out empty.
    if (!entries.empty()) boxes.push_back({0, entries.size()});
    // Returns the largest max-minus-min among the three channels and stores that channel in which.
    // The strict comparison makes the earlier channel win a tie, red before green before blue.
    auto widest = [&](const Range& r, int& which) {
        int best = -1;
        for (int c = 0; c < 3; ++c) {
            int lo = 255, hi = 0;
            for (size_t i = r.begin; i < r.end; ++i) {
                lo = std::min(lo, channel(entries[i].rgb, c));
                hi = std::max(hi, channel(entries[i].rgb, c));
            }
            if (hi - lo > best) {
                best = hi - lo;
                which = c;
            }
        }
        return best;
    };
    while (boxes.size() < kOpaqueColours) {
        // Split the box whose colours spread widest, weighted a little by how
        // many pixels use it, so large smooth areas keep their gradations.
        double bestScore = 0;
        // boxes.size() is an impossible position and stands for "nothing left to split".
        size_t bestBox = boxes.size();
        int bestChannel = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            // A box with a single colour can't be divided. Two or more distinct colours always
            // differ in some channel, so their score is above zero. An animation with at most 255
            // opaque colours is therefore split down to one colour per box and keeps them exactly.
            if (boxes[b].end - boxes[b].begin < 2) continue;
            int c = 0;
            int spread = widest(boxes[b], c);
            std::uint64_t population = 0;
            for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) population += entries[i].count;
            // The square root dampens the pixel count: a box with spread 10 and 10000 pixels
            // scores 1000, while one with spread 100 and 400 pixels scores 2000 and is split
            // first.
            double score = spread * std::sqrt(static_cast<double>(population));
            if (score > bestScore) {
                bestScore = score;
                bestBox = b;
                bestChannel = c;
            }
        }
        if (bestBox == boxes.size()) break;
        Range r = boxes[bestBox];
        std::sort(entries.begin() + static_cast<long>(r.begin), entries.begin() + static_cast<long>(r.end),
                  [&](const Entry& a, const Entry& b) {
                      int ca = channel(a.rgb, bestChannel), cb = channel(b.rgb, bestChannel);
                      // Packed colours are unique within entries, so this second key gives a total
                      // order and the result doesn't depend on how std::sort treats equal
                      // elements.
                      return ca != cb ? ca < cb : a.rgb < b.rgb;
                  });
        std::uint64_t total = 0;
        for (size_t i = r.begin; i < r.end; ++i) total += entries[i].count;
        std::uint64_t running = 0;
        size_t split = r.begin + 1;
        // Finds the weighted median: the cut falls after the entry where at least half of the
        // pixels have been passed. Stopping before the last entry leaves both halves non-empty.
        // With counts 1, 1 and 6 the half is never reached, so the loop runs out and the cut falls
        // before the 6.
        for (size_t i = r.begin; i < r.end - 1; ++i) {
            running += entries[i].count;
            split = i + 1;
            if (running * 2 >= total) break;
        }
        boxes[bestBox] = {r.begin, split};
        boxes.push_back({split, r.end});
    }

    Palette palette;
    for (const Range& r : boxes) {
        std::uint64_t sum[3] = {0, 0, 0};
        std::uint64_t total = 0;
        for (size_t i = r.begin; i < r.end; ++i) {
            for (int c = 0; c < 3; ++c) sum[c] += static_cast<std::uint64_t>(channel(entries[i].rgb, c)) * entries[i].count;
            total += entries[i].count;
        }
        Rgb average;
        // An average weighted by pixel count, with half the divisor added to round to nearest: a
        // sum of 5 over 2 pixels gives (5 + 1) / 2 = 3. A box is never empty, so total can't be
        // zero.
        for (int c = 0; c < 3; ++c) average[c] = static_cast<std::uint8_t>((sum[c] + total / 2) / total);
        auto slot = static_cast<std::uint8_t>(palette.colours.size());
        for (size_t i = r.begin; i < r.end; ++i) palette.index[entries[i].rgb] = slot;
        palette.colours.push_back(average);
    }
    return palette;
}

// Maps one frame to a palette index per pixel, row by row. The palette must have been built from a
// set of frames that includes this one, since at() throws for an opaque colour it has not seen.
std::vector<std::uint8_t> toIndices(const RgbaImage& image, const Palette& palette) {
    std::vector<std::uint8_t> out(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            out[static_cast<size_t>(y) * image.width + x] =
                p[3] >= 128 ? palette.index.at(packRgb(p)) : kTransparentIndex;
        }
    return out;
}

// Owns the open GIF handle, so that any exception while writing still closes it. Whoever closes
// the handle by hand must set gif to null first.
struct GifWriter {
    GifFileType* gif = nullptr;
    std::string path;

    // Wraps each giflib call that reports GIF_ERROR. It reads the error code from the handle, so
    // gif must be open.
    void check(int result) const {
        if (result == GIF_ERROR) fail(std::string("giflib: ") + GifErrorString(gif->Error), path);
    }
    ~GifWriter() {
        // The result is ignored because this close happens while an error is already on its way;
        // the normal path closes explicitly and checks.
        if (gif) EGifCloseFile(gif, nullptr);
    }
};

}  // namespace

// ---- JPEG ----------------------------------------------------------------

void writeJpeg(const std::string& path, const RgbaImage& image, const JpegOptions& options) {
    File file = openFile(path, "wb");
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error manager must be in place before the create call, which can itself report an error.
    // jpeg_std_error fills in every handler, so the custom exit has to be set after it.
    cinfo.err = jpeg_std_error(&jerr);
    jerr.error_exit = jpegErrorExit;
    jpeg_create_compress(&cinfo);
    try {
        jpeg_stdio_dest(&cinfo, file.get());
        cinfo.image_width = static_cast<JDIMENSION>(image.width);
        cinfo.image_height = static_cast<JDIMENSION>(image.height);
        // Component count and colour space come before jpeg_set_defaults, which reads the colour
        // space to choose its settings. The quality and density values follow it, because it would
        // reset them.
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);  // baseline, YCbCr, JFIF 1.01
        // TRUE limits the quantisation values to 8 bits, which baseline JPEG requires.
        jpeg_set_quality(&cinfo, options.quality, TRUE);
        cinfo.optimize_coding = TRUE;  // smaller file, still baseline
        cinfo.write_JFIF_header = TRUE;
        cinfo.JFIF_major_version = 1;
        cinfo.JFIF_minor_version = 1;
        // Unit 1 means dots per inch; 0 would make the two densities a mere aspect ratio.
        cinfo.density_unit = 1;
        cinfo.X_density = static_cast<UINT16>(options.dotsPerInch);
        cinfo.Y_density = static_cast<UINT16>(options.dotsPerInch);
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<JSAMPLE> row(static_cast<size_t>(image.width) * 3);
        // libjpeg advances next_scanline with each row written, so the loop has no counter of its
        // own.
        while (cinfo.next_scanline < cinfo.image_height) {
            for (int x = 0; x < image.width; ++x)
                for (int c = 0; c < 3; ++c)
                    row[static_cast<size_t>(x) * 3 + c] = image.at(x, static_cast<int>(cinfo.next_scanline))[c];
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_compress(&cinfo);
    } catch (...) {
        // The libjpeg struct has no destructor, so its memory is released here before the
        // exception travels on. The file closes itself afterwards.
        jpeg_destroy_compress(&cinfo);
        throw;
    }
    jpeg_destroy_compress(&cinfo);
}

RgbaImage readJpeg(const std::string& path) {
    File file = openFile(path, "rb");
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jerr.error_exit = jpegErrorExit;
    jpeg_create_decompress(&cinfo);
    RgbaImage image;
    try {
        jpeg_stdio_src(&cinfo, file.get());
        jpeg_read_header(&cinfo, TRUE);
        // Has to come after the header is read, which picks a default output space, and before
        // decompression starts. It makes each output pixel three bytes, as the row buffer below
        // expects.
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        image.width = static_cast<int>(cinfo.output_width);
        image.height = static_cast<int>(cinfo.output_height);
        // Filling with 255 sets alpha to opaque in advance; the row loop overwrites only the three
        // colour bytes.
        image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 255);
        std::vector<JSAMPLE> row(static_cast<size_t>(image.width) * 3);
        while (cinfo.output_scanline < cinfo.output_height) {
            // Taken before the read, because jpeg_read_scanlines moves output_scanline on to the
            // next row.
            int y = static_cast<int>(cinfo.output_scanline);
            JSAMPROW rows[1] = {row.data()};
            jpeg_read_scanlines(&cinfo, rows, 1);
            for (int x = 0; x < image.width; ++x)
                for (int c = 0; c < 3; ++c) image.at(x, y)[c] = row[static_cast<size_t>(x) * 3 + c];
        }
        jpeg_finish_decompress(&cinfo);
    } catch (...) {
        jpeg_destroy_decompress(&cinfo);
        throw;
    }
    jpeg_destroy_decompress(&cinfo);
    return image;
}

// ---- GIF -----------------------------------------------------------------

void writeGifAnimation(const std::string& path, const std::vector<GifFrame>& frames) {
    // The canvas size is taken from the first frame, so an empty list has to be refused before
    // frames[0] is touched.
    if (frames.empty()) fail("no frames for", path);
    const int width = frames[0].image.width;
    const int height = frames[0].image.height;
    for (const GifFrame& f : frames)
        if (f.image.width != width || f.image.height != height) fail("frames differ in size", path);

    Palette palette = buildPalette(frames);
    // Unused slots, including the transparent one, stay black. The table has 256 entries because
    // GIF colour maps come in powers of two.
    GifColorType colours[256] = {};
    for (size_t i = 0; i < palette.colours.size(); ++i)
        colours[i] = {palette.colours[i][0], palette.colours[i][1], palette.colours[i][2]};

    GifWriter w;
    w.path = path;
    int error = 0;
    // Opened here rather than by giflib, which would create the file private
    // to its owner.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) fail("cannot open", path);
    // On success giflib owns the descriptor and closes it with the handle. On failure it is still
    // ours, hence the explicit close below.
    w.gif = EGifOpenFileHandle(fd, &error);
    if (!w.gif) {
        close(fd);
        fail(std::string("giflib: ") + GifErrorString(error), path);
    }
    // Selects GIF89a, the version that has the extension blocks used for looping, delays and
    // transparency.
    EGifSetGifVersion(w.gif, true);

    ColorMapObject* map = GifMakeMapObject(256, colours);
    int screen = EGifPutScreenDesc(w.gif, width, height, 8, kTransparentIndex, map);
    GifFreeMapObject(map);  // giflib keeps its own copy
    // Checked only after the map is freed, so an error here doesn't leak it.
    w.check(screen);

    // Loop forever.
    static const char kNetscape[] = "NETSCAPE2.0";
    // A sub-block id of 1 followed by a 16-bit little-endian repeat count, where 0 means endless.
    static const std::uint8_t kLoopForever[3] = {1, 0, 0};
    w.check(EGifPutExtensionLeader(w.gif, APPLICATION_EXT_FUNC_CODE));
    w.check(EGifPutExtensionBlock(w.gif, 11, kNetscape));
    w.check(EGifPutExtensionBlock(w.gif, 3, kLoopForever));
    w.check(EGifPutExtensionTrailer(w.gif));

    // Holds the palette index visible at each canvas position after the frames written so far. It
    // starts fully transparent, like an empty canvas.
    std::vector<std::uint8_t> shown(static_cast<size_t>(width) * height, kTransparentIndex);
    for (size_t n = 0; n < frames.size(); ++n) {
        std::vector<std::uint8_t> wanted = toIndices(frames[n].image, palette);

        // Starts as an inverted rectangle, so the first changed pixel sets all four edges. If x1
        // is still -1 after the scan, nothing changed.
        int x0 = width, y0 = height, x1 = -1, y1 = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                size_t i = static_cast<size_t>(y) * width + x;
                if (wanted[i] == shown[i]) continue;
                // Frames are drawn on top of each other and never cleared, so an opaque pixel
                // can't become transparent again. The first frame can't fail here, because a
                // transparent pixel there already equals shown.
                if (wanted[i] == kTransparentIndex)
                    fail("frame " + std::to_string(n + 1) + " would have to erase a pixel in", path);
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        if (n == 0) {
            // The first frame always covers the whole canvas, even where its borders are
            // transparent.
            x0 = 0, y0 = 0, x1 = width - 1, y1 = height - 1;
        } else if (x1 < 0) {
            // The one-pixel image is still needed, since it carries this frame's delay. Its pixel
            // equals shown, so it is written as transparent below.
            x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // nothing changes: one transparent pixel
        }

        GraphicsControlBlock gcb{};
        // Leaves each image in place for the next one, which is what makes writing only the
        // differences work.
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = frames[n].delayCentiseconds;
        gcb.TransparentColor = kTransparentIndex;
        GifByteType gcbBytes[4];
        size_t gcbLength = EGifGCBToExtension(&gcb, gcbBytes);
        w.check(EGifPutExtension(w.gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(gcbLength), gcbBytes));

        // Both edges are inclusive: a change from column 3 to column 7 gives a width of 5.
        int rw = x1 - x0 + 1;
        int rh = y1 - y0 + 1;
        w.check(EGifPutImageDesc(w.gif, x0, y0, rw, rh, false, nullptr));
        std::vector<GifPixelType> line(static_cast<size_t>(rw));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                size_t i = static_cast<size_t>(y) * width + x;
                // Unchanged pixels are written transparent: that keeps the
                // previous frame and compresses well.
                line[static_cast<size_t>(x - x0)] =
                    (n == 0 || wanted[i] != shown[i]) ? wanted[i] : kTransparentIndex;
            }
            w.check(EGifPutLine(w.gif, line.data(), rw));
        }
        // Although only a rectangle was written, the canvas now matches wanted everywhere, because
        // pixels outside it were already equal.
        shown = wanted;
    }

    GifFileType* gif = w.gif;
    // Cleared before closing so that the destructor doesn't close the handle a second time if fail
    // throws. Closing here, not in the destructor, lets an error in the final write be reported.
    w.gif = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR) fail(std::string("giflib: ") + GifErrorString(error), path);
}

// Loads the whole file, has decodeGif render it over the backdrop, and cuts the result into one
// opaque image per frame.
std::vector<RgbaImage> readGifFramesOver(const std::string& path, Color backdrop) {
    std::vector<unsigned char> bytes;
    {
        File file = openFile(path, "rb");
        unsigned char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // Maps a channel from the range 0 to 1 onto a byte, rounding to nearest: 0.5 gives 127.5 + 0.5
    // = 128.
    auto channel = [](double c) { return static_cast<std::uint8_t>(c * 255 + 0.5); };
    PictureFrames frames;
    if (!decodeGif(bytes, opaquePixel(channel(backdrop.r), channel(backdrop.g), channel(backdrop.b)), true, frames))
        fail("giflib cannot read", path);
    std::vector<RgbaImage> out;
    const std::size_t count = static_cast<std::size_t>(frames.width) * frames.height;
    // The decoded frames lie one after another in a single array, count pixels each. The test on
    // first + count skips an incomplete frame at the end.
    for (std::size_t first = 0; first + count <= frames.pixels.size(); first += count) {
        RgbaImage frame{frames.width, frames.height, {}};
        frame.pixels.reserve(count * 4);
        for (std::size_t i = first; i < first + count; ++i) {
            // Red, green and blue sit in bits 16 to 23, 8 to 15 and 0 to 7. The top byte is
            // ignored and alpha is set to 255.
            const std::uint32_t p = frames.pixels[i];
            frame.pixels.insert(frame.pixels.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                                     static_cast<std::uint8_t>(p), 255});
        }
        out.push_back(std::move(frame));
    }
    return out;
}

// ---- ICO -----------------------------------------------------------------

void writeIco(const std::string& path, const std::vector<RgbaImage>& images) {
    std::vector<std::vector<std::uint8_t>> dibs;
    for (const RgbaImage& img : images) {
        if (img.width != img.height || img.width > 256) fail("icon images must be square, at most 256", path);
        if (img.width >= 64) {
            // The large images as PNG: the same 32-bit RGBA, a fraction of the size in the program.
            dibs.push_back(encodePng(img));
            continue;
        }
        const int n = img.width;
        // Mask rows hold one bit per pixel, padded to a multiple of 4 bytes: n = 16 gives 4 bytes
        // and n = 48 gives 8.
        const int maskStride = ((n + 31) / 32) * 4;
        std::vector<std::uint8_t> dib;
        putLe32(dib, 40);                  // BITMAPINFOHEADER
        putLe32(dib, static_cast<std::uint32_t>(n));
        // The doubled height is how icons announce the mask that follows the colours; a 32-pixel
        // icon states 64 here.
        putLe32(dib, static_cast<std::uint32_t>(2 * n));  // colour rows + mask rows
        putLe16(dib, 1);                   // planes
        putLe16(dib, 32);                  // bits per pixel
        putLe32(dib, 0);                   // BI_RGB
        // Colour bytes plus mask bytes, so n = 16 gives 1024 + 64 = 1088.
        putLe32(dib, static_cast<std::uint32_t>(n * n * 4 + maskStride * n));
        putLe32(dib, 0);
        putLe32(dib, 0);
        putLe32(dib, 0);
        putLe32(dib, 0);
        // A positive height means rows are stored bottom-up, and pixels go out as blue, green,
        // red, alpha.
        for (int y = n - 1; y >= 0; --y)
            for (int x = 0; x < n; ++x) {
                const std::uint8_t* p = img.at(x, y);
                dib.insert(dib.end(), {p[2], p[1], p[0], p[3]});
            }
        // The AND mask still matters to code paths that ignore alpha.
        for (int y = n - 1; y >= 0; --y) {
            std::vector<std::uint8_t> row(static_cast<size_t>(maskStride), 0);
            for (int x = 0; x < n; ++x)
                if (img.at(x, y)[3] == 0) row[static_cast<size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            dib.insert(dib.end(), row.begin(), row.end());
        }
        dibs.push_back(std::move(dib));
    }

    std::vector<std::uint8_t> out;
    putLe16(out, 0);  // reserved
    putLe16(out, 1);  // icon
    putLe16(out, static_cast<std::uint32_t>(images.size()));
    // Image data begins after the 6-byte header and one 16-byte directory entry per image: two
    // images put the first at 38. The loop then moves the offset on by each size, which must match
    // the order in which the data is appended.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The size field is one byte, so 256 can't be stored and is written as 0 by convention.
        auto side = static_cast<std::uint8_t>(images[i].width == 256 ? 0 : images[i].width);
        out.insert(out.end(), {side, side, 0, 0});  // size, no palette, reserved
        putLe16(out, 1);                            // planes
        putLe16(out, 32);                           // bits per pixel
        putLe32(out, static_cast<std::uint32_t>(dibs[i].size()));
        putLe32(out, offset);
        offset += static_cast<std::uint32_t>(dibs[i].size());
    }
    for (const auto& dib : dibs) out.insert(out.end(), dib.begin(), dib.end());
    writeBytes(path, out);
}

// ---- PNG -----------------------------------------------------------------

std::vector<std::uint8_t> encodePng(const RgbaImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // With a null buffer the first call stores the required size here; the second takes it as the
    // capacity and replaces it with the number of bytes written.
    png_alloc_size_t size = 0;
    // Asked for the size first, then written.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr))
        fail(std::string("libpng: ") + png.message, "a PNG image");
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr))
        fail(std::string("libpng: ") + png.message, "a PNG image");
    // Trims the buffer to what was really written, since stray bytes at the end would land in the
    // PNG file or icon entry.
    out.resize(size);
    return out;
}

// Encoding finishes before the file is opened, so an image that libpng rejects leaves an existing
// file untouched.
void writePng(const std::string& path, const RgbaImage& image) { writeBytes(path, encodePng(image)); }

}  // namespace assets
