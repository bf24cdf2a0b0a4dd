/*
 * Decodes GIF and JPEG bytes into one tall 32-bit DIB section, copies frames from it to a device
 * context, and can rebuild it for another dpi. A GIF passes through a vector of pixels that
 * fromPixels copies in; a JPEG gets its bitmap from a callback during decoding. The entries of
 * delaysMs_ double as the frame count, and frame n starts at row n * height_. A strip without a
 * bitmap is the empty value: decode returns it on failure and both draw methods skip it.
 */
#include "runtime/platform/win32/pictures.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/platform/picture_decoding.h"
#include "runtime/platform/picture_scaling.h"

namespace {

// A top-down 32-bit DIB section and its pixels.
HBITMAP createStrip(int width, int height, std::uint32_t*& bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 at the top, so frames follow one another in memory in the order
    // they are shown. Rows of 32-bit pixels need no padding, which lets fromPixels copy all frames
    // as one block.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<std::uint32_t*>(memory);
    return bitmap;
}

// The JPEG decodes straight into the bitmap, which is all the memory the picture keeps.
struct JpegStrip {
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;
};
// The bitmap goes into the context at once, so decode can still delete it if the decoding fails
// later on. A null return tells the decoder that there is nothing to write to.
std::uint32_t* jpegStrip(int width, int height, void* context) {
    auto& strip = *static_cast<JpegStrip*>(context);
    std::uint32_t* bits = nullptr;
    strip.bitmap = createStrip(width, height, bits);
    strip.width = width;
    strip.height = height;
    return strip.bitmap ? bits : nullptr;
}

}  // namespace

// The source gives up its bitmap, so only one destructor deletes it. Its width and height keep
// their old numbers; empty() is what tells that it holds nothing.
PictureStrip::PictureStrip(PictureStrip&& other) noexcept
    : strip_(std::exchange(other.strip_, nullptr)), width_(other.width_), height_(other.height_),
      delaysMs_(std::move(other.delaysMs_)) {}

PictureStrip& PictureStrip::operator=(PictureStrip&& other) noexcept {
    // Without this test a self-assignment would release the very bitmap it is about to take.
    if (this != &other) {
        release();
        strip_ = std::exchange(other.strip_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
        delaysMs_ = std::move(other.delaysMs_);
    }
    return *this;
}

PictureStrip::~PictureStrip() { release(); }

void PictureStrip::release() {
    if (strip_) DeleteObject(strip_);
    strip_ = nullptr;
    delaysMs_.clear();
}

// Expects width * height pixels for each entry of delaysMs: three frames of 40 by 20 make a bitmap
// 40 by 60, filled by 2400 pixels or 9600 bytes.
PictureStrip PictureStrip::fromPixels(int width, int height, const std::vector<std::uint32_t>& pixels,
                                          std::vector<UINT> delaysMs) {
    PictureStrip picture;
    std::uint32_t* bits = nullptr;
    HBITMAP strip = createStrip(width, height * static_cast<int>(delaysMs.size()), bits);
    if (!strip) return picture;
    std::memcpy(bits, pixels.data(), pixels.size() * sizeof(std::uint32_t));
    picture.strip_ = strip;
    picture.width_ = width;
    picture.height_ = height;
    picture.delaysMs_ = std::move(delaysMs);
    return picture;
}

PictureStrip PictureStrip::decode(std::span<const unsigned char> bytes, COLORREF background, bool animate) {
    if (isGif(bytes)) {
        PictureFrames frames;
        if (!decodeGif(bytes, opaquePixel(GetRValue(background), GetGValue(background), GetBValue(background)), animate,
                       frames))
            return {};
        return fromPixels(frames.width, frames.height, frames.pixels,
                          std::vector<UINT>(frames.delaysMs.begin(), frames.delaysMs.end()));
    }
    if (isJpeg(bytes)) {
        JpegStrip strip;
        const bool decoded = decodeJpeg(bytes, jpegStrip, &strip);
        if (!decoded) {
            if (strip.bitmap) DeleteObject(strip.bitmap);
            return {};
        }
        PictureStrip picture;
        picture.strip_ = strip.bitmap;
        picture.width_ = strip.width;
        picture.height_ = strip.height;
        // One zero delay stands for the single frame, since frameCount() counts the delays.
        picture.delaysMs_ = {0};
        return picture;
    }
    return {};
}

void PictureStrip::draw(HDC dc, std::size_t frame, int x, int y, int width, int height) const {
    if (!strip_) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, strip_);
    // The height is held to one frame, or a taller box would show the top of the next one. With
    // height_ 20, frame 2 is read from row 40.
    BitBlt(dc, x, y, std::min(width, width_), std::min(height, height_), source, 0,
           static_cast<int>(frame) * height_, SRCCOPY);
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject(source, old);
    DeleteDC(source);
}

void PictureStrip::drawTiled(HDC dc, int areaWidth, int areaHeight) const {
    if (!strip_) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, strip_);
    // The last tile in each direction is cut to what is left: an area 250 wide with a picture of
    // 100 gets tiles at 0, 100 and 200, the last 50 wide.
    for (int y = 0; y < areaHeight; y += height_)
        for (int x = 0; x < areaWidth; x += width_)
            BitBlt(dc, x, y, std::min(width_, areaWidth - x), std::min(height_, areaHeight - y), source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

PictureStrip PictureStrip::scaledFor(int dpi) && {
    const int scaledWidth = scaledLength(width_, dpi), scaledHeight = scaledLength(height_, dpi);
    if (empty() || dpi == 96 || scaledWidth <= 0 || scaledHeight <= 0) return std::move(*this);
    DIBSECTION section{};
    // The size comes back as that of a DIBSECTION only for a DIB section, whose bmBits then point
    // at the frames.
    if (GetObjectW(strip_, sizeof(section), &section) != sizeof(section) || !section.dsBm.bmBits) return std::move(*this);
    const auto* source = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    const std::size_t frames = frameCount();
    // Straight into the new bitmap: no third copy of the frames.
    std::uint32_t* target = nullptr;
    HBITMAP strip = createStrip(scaledWidth, scaledHeight * static_cast<int>(frames), target);
    if (!strip) return std::move(*this);
    scaleFrames(source, width_, height_, frames, target, dpi);
    PictureStrip scaled;
    scaled.strip_ = strip;
    scaled.width_ = scaledWidth;
    scaled.height_ = scaledHeight;
    scaled.delaysMs_ = std::move(delaysMs_);
    // The old bitmap goes only now, because scaleFrames reads from its memory. Each failure before
    // this point hands back the picture unscaled.
    release();
    return scaled;
}
