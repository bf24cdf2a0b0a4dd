#include "runtime/platform/win32/pictures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>

#include <gif_lib.h>
#include <jpeglib.h>

namespace {

std::uint32_t bgrx(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}
std::uint32_t bgrx(COLORREF colour) { return bgrx(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

// libjpeg reports fatal errors through error_exit, which must not return: jump back out of the decoder.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->escape, 1); }
void jpegSilent(j_common_ptr, int) {}
void jpegSilentOutput(j_common_ptr) {}

// A top-down 32-bit DIB section and its pixels.
HBITMAP createStrip(int width, int height, std::uint32_t*& bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<std::uint32_t*>(memory);
    return bitmap;
}

// Decodes straight into the bitmap, which is all the memory the picture keeps. Kept free of
// objects with destructors between setjmp and longjmp; the bitmap lives in the caller's frame.
bool decodeJpeg(std::span<const unsigned char> bytes, HBITMAP& bitmap, int& width, int& height) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegSilent;
    error.manager.output_message = jpegSilentOutput;
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&info);
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;  // the layout of a 32-bit DIB
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    std::uint32_t* pixels = nullptr;
    bitmap = createStrip(width, height, pixels);
    if (!bitmap) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels + static_cast<std::size_t>(info.output_scanline) * width);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

struct GifReader {
    std::span<const unsigned char> bytes;
    std::size_t at = 0;
};
int readGifBytes(GifFileType* file, GifByteType* buffer, int wanted) {
    auto* reader = static_cast<GifReader*>(file->UserData);
    const std::size_t count = std::min(static_cast<std::size_t>(wanted), reader->bytes.size() - reader->at);
    std::memcpy(buffer, reader->bytes.data() + reader->at, count);
    reader->at += count;
    return static_cast<int>(count);
}

// Browsers show frames of no or almost no delay for 100 ms; so do we.
UINT frameDelayMs(int hundredths) { return hundredths <= 1 ? 100u : static_cast<UINT>(hundredths) * 10u; }

// Composites every frame over the background colour, honouring each frame's disposal method and
// transparent index; consecutive frames that look the same are merged into one longer frame, so
// the animation wakes the program only when the picture changes.
bool decodeGif(std::span<const unsigned char> bytes, COLORREF background, bool animate,
               std::vector<std::uint32_t>& frames, std::vector<UINT>& delays, int& width, int& height) {
    GifReader reader{bytes};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, readGifBytes, &error);
    if (!file) return false;
    if (DGifSlurp(file) != GIF_OK || file->ImageCount < 1 || file->SWidth < 1 || file->SHeight < 1) {
        DGifCloseFile(file, &error);
        return false;
    }
    width = file->SWidth;
    height = file->SHeight;
    const std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::uint32_t backgroundPixel = bgrx(background);
    std::vector<std::uint32_t> canvas(area, backgroundPixel), saved;
    const int imageCount = animate ? file->ImageCount : 1;

    for (int i = 0; i < imageCount; ++i) {
        const SavedImage& image = file->SavedImages[i];
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(file, i, &control);
        const ColorMapObject* palette = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : file->SColorMap;
        const int left = image.ImageDesc.Left, top = image.ImageDesc.Top;
        const int frameWidth = image.ImageDesc.Width, frameHeight = image.ImageDesc.Height;
        if (control.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;

        if (palette && image.RasterBits) {
            for (int y = 0; y < frameHeight; ++y) {
                if (top + y < 0 || top + y >= height) continue;
                for (int x = 0; x < frameWidth; ++x) {
                    if (left + x < 0 || left + x >= width) continue;
                    const int index = image.RasterBits[static_cast<std::size_t>(y) * frameWidth + x];
                    if (index == control.TransparentColor || index >= palette->ColorCount) continue;
                    const GifColorType& colour = palette->Colors[index];
                    canvas[static_cast<std::size_t>(top + y) * width + left + x] =
                        bgrx(colour.Red, colour.Green, colour.Blue);
                }
            }
        }

        const UINT delay = frameDelayMs(control.DelayTime);
        const bool sameAsLast = !delays.empty() && std::equal(canvas.begin(), canvas.end(), frames.end() - area);
        if (sameAsLast) {
            delays.back() += delay;
        } else {
            frames.insert(frames.end(), canvas.begin(), canvas.end());
            delays.push_back(delay);
        }

        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(top, 0); y < std::min(top + frameHeight, height); ++y)
                for (int x = std::max(left, 0); x < std::min(left + frameWidth, width); ++x)
                    canvas[static_cast<std::size_t>(y) * width + x] = backgroundPixel;
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = std::move(saved);
        }
    }
    DGifCloseFile(file, &error);
    return true;
}

}  // namespace

DecodedPicture::DecodedPicture(DecodedPicture&& other) noexcept
    : strip_(std::exchange(other.strip_, nullptr)), width_(other.width_), height_(other.height_),
      delaysMs_(std::move(other.delaysMs_)) {}

DecodedPicture& DecodedPicture::operator=(DecodedPicture&& other) noexcept {
    if (this != &other) {
        release();
        strip_ = std::exchange(other.strip_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
        delaysMs_ = std::move(other.delaysMs_);
    }
    return *this;
}

DecodedPicture::~DecodedPicture() { release(); }

void DecodedPicture::release() {
    if (strip_) DeleteObject(strip_);
    strip_ = nullptr;
    delaysMs_.clear();
}

DecodedPicture DecodedPicture::fromPixels(int width, int height, const std::vector<std::uint32_t>& pixels,
                                          std::vector<UINT> delaysMs) {
    DecodedPicture picture;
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

DecodedPicture DecodedPicture::decode(std::span<const unsigned char> bytes, COLORREF background, bool animate) {
    if (bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF8", 4) == 0) {
        std::vector<std::uint32_t> pixels;
        std::vector<UINT> delays;
        int width = 0, height = 0;
        if (!decodeGif(bytes, background, animate, pixels, delays, width, height)) return {};
        return fromPixels(width, height, pixels, std::move(delays));
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        DecodedPicture picture;
        HBITMAP strip = nullptr;
        if (!decodeJpeg(bytes, strip, picture.width_, picture.height_)) return {};
        picture.strip_ = strip;
        picture.delaysMs_ = {0};
        return picture;
    }
    return {};
}

void DecodedPicture::draw(HDC dc, std::size_t frame, int x, int y, int width, int height) const {
    if (!strip_) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, strip_);
    BitBlt(dc, x, y, std::min(width, width_), std::min(height, height_), source, 0,
           static_cast<int>(frame) * height_, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

void DecodedPicture::drawTiled(HDC dc, int areaWidth, int areaHeight) const {
    if (!strip_) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, strip_);
    for (int y = 0; y < areaHeight; y += height_)
        for (int x = 0; x < areaWidth; x += width_)
            BitBlt(dc, x, y, std::min(width_, areaWidth - x), std::min(height_, areaHeight - y), source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

namespace {

std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// One frame, from width x height to scaledWidth x scaledHeight.
void scaleFrame(const std::uint32_t* source, int width, int height, std::uint32_t* target, int scaledWidth,
                int scaledHeight, bool repeatPixels) {
    for (int y = 0; y < scaledHeight; ++y) {
        for (int x = 0; x < scaledWidth; ++x) {
            if (repeatPixels) {
                target[y * scaledWidth + x] = source[(y * height / scaledHeight) * width + x * width / scaledWidth];
                continue;
            }
            // Pixel centres map onto pixel centres; the edges repeat the border pixels.
            const double sourceX = std::clamp((x + 0.5) * width / scaledWidth - 0.5, 0.0, width - 1.0);
            const double sourceY = std::clamp((y + 0.5) * height / scaledHeight - 0.5, 0.0, height - 1.0);
            const int x0 = static_cast<int>(sourceX), y0 = static_cast<int>(sourceY);
            const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
            const double fx = sourceX - x0, fy = sourceY - y0;
            const std::uint32_t a = source[y0 * width + x0], b = source[y0 * width + x1];
            const std::uint32_t c = source[y1 * width + x0], d = source[y1 * width + x1];
            std::uint32_t pixel = 0;
            for (int shift : {0, 8, 16}) {
                const double top = channel(a, shift) * (1 - fx) + channel(b, shift) * fx;
                const double bottom = channel(c, shift) * (1 - fx) + channel(d, shift) * fx;
                pixel |= static_cast<std::uint32_t>(top * (1 - fy) + bottom * fy + 0.5) << shift;
            }
            target[y * scaledWidth + x] = pixel;
        }
    }
}

}  // namespace

DecodedPicture DecodedPicture::scaledFor(int dpi) && {
    const int scaledWidth = MulDiv(width_, dpi, 96), scaledHeight = MulDiv(height_, dpi, 96);
    if (empty() || dpi == 96 || scaledWidth <= 0 || scaledHeight <= 0) return std::move(*this);
    DIBSECTION section{};
    if (GetObjectW(strip_, sizeof(section), &section) != sizeof(section) || !section.dsBm.bmBits) return std::move(*this);
    const auto* source = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    const std::size_t frames = frameCount(), framePixels = static_cast<std::size_t>(scaledWidth) * scaledHeight;
    // Straight into the new bitmap: no third copy of the frames.
    std::uint32_t* target = nullptr;
    HBITMAP strip = createStrip(scaledWidth, scaledHeight * static_cast<int>(frames), target);
    if (!strip) return std::move(*this);
    for (std::size_t frame = 0; frame < frames; ++frame)
        scaleFrame(source + frame * static_cast<std::size_t>(width_) * height_, width_, height_,
                   target + frame * framePixels, scaledWidth, scaledHeight, dpi % 96 == 0);
    DecodedPicture scaled;
    scaled.strip_ = strip;
    scaled.width_ = scaledWidth;
    scaled.height_ = scaledHeight;
    scaled.delaysMs_ = std::move(delaysMs_);
    release();
    return scaled;
}
