/*
 * Turns JPEG and GIF bytes into opaque 32-bit pixels. decodePicture chooses the decoder by the
 * leading bytes and turns a failure of either into an empty result. The JPEG path writes rows
 * straight into memory obtained from a callback, which for decodePicture is the result's own
 * vector. The GIF path reads the whole file first, then paints each image onto one canvas that
 * lives across images and appends a copy of it as a finished frame.
 */
#include "runtime/platform/picture_decoding.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back out of the decoder.
struct JpegError {
    // Must stay the first member: jpegFail casts libjpeg's pointer to the manager back to the
    // whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->escape, 1); }
// Warnings are swallowed, so damaged data that libjpeg can work around still counts as decoded.
void jpegSilent(j_common_ptr, int) {}
void jpegSilentOutput(j_common_ptr) {}

struct GifReader {
    std::span<const unsigned char> bytes;
    std::size_t at = 0;
};
// at never passes the end, so the subtraction cannot wrap. With 4 bytes left and 10 wanted it
// returns 4, and the short count tells giflib that the data is over.
int readGifBytes(GifFileType* file, GifByteType* buffer, int wanted) {
    auto* reader = static_cast<GifReader*>(file->UserData);
    const std::size_t count = std::min(static_cast<std::size_t>(wanted), reader->bytes.size() - reader->at);
    std::memcpy(buffer, reader->bytes.data() + reader->at, count);
    reader->at += count;
    return static_cast<int>(count);
}

// Browsers show frames of no or almost no delay for 100 ms; so do we.
int frameDelayMs(int hundredths) { return hundredths <= 1 ? 100 : hundredths * 10; }

}  // namespace

// The four bytes are common to GIF87a and GIF89a; six is the length of the full signature.
bool isGif(std::span<const unsigned char> bytes) {
    return bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF8", 4) == 0;
}
// The start-of-image marker FF D8, then the FF that opens the next marker.
bool isJpeg(std::span<const unsigned char> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Nothing with a destructor is made between setjmp and longjmp; the pixels belong to the caller.
bool decodeJpeg(std::span<const unsigned char> bytes, PixelStorage storage, void* context) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegSilent;
    error.manager.output_message = jpegSilentOutput;
    // The first pass returns 0 and goes on. A fatal error in a libjpeg call below lands here again
    // with 1, which is why those calls have no checks of their own.
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Set between these two calls because reading the header fills in the default colour space and
    // starting the decompression fixes it.
    info.out_color_space = JCS_EXT_BGRA;  // 0xFFRRGGBB words on a little-endian machine
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    std::uint32_t* pixels = storage(width, static_cast<int>(info.output_height), context);
    // A refusal by the callback is no libjpeg error, so nothing jumps and the decoder is released
    // by hand.
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline itself, which moves the row on and ends the
        // loop.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels + static_cast<std::size_t>(info.output_scanline) * width);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool decodeGif(std::span<const unsigned char> bytes, std::uint32_t background, bool animate, PictureFrames& frames) {
    GifReader reader{bytes};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, readGifBytes, &error);
    if (!file) return false;
    // The caller's frames are untouched until the file has passed these checks.
    if (DGifSlurp(file) != GIF_OK || file->ImageCount < 1 || file->SWidth < 1 || file->SHeight < 1) {
        DGifCloseFile(file, &error);
        return false;
    }
    const int width = file->SWidth, height = file->SHeight;
    frames.width = width;
    frames.height = height;
    const std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint32_t> canvas(area, background), saved;
    const int imageCount = animate ? file->ImageCount : 1;

    for (int i = 0; i < imageCount; ++i) {
        const SavedImage& image = file->SavedImages[i];
        // These values serve an image without a graphics control extension: every palette index is
        // drawn, the image stays on the canvas, and the delay of 0 becomes 100 ms.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(file, i, &control);
        // An image's own palette wins over the file's. With neither, nothing is drawn, but the
        // canvas still counts as a frame.
        const ColorMapObject* palette = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : file->SColorMap;
        const int left = image.ImageDesc.Left, top = image.ImageDesc.Top;
        const int frameWidth = image.ImageDesc.Width, frameHeight = image.ImageDesc.Height;
        // Copied before this image is drawn, so that it can be undone once its frame is stored.
        if (control.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;

        if (palette && image.RasterBits) {
            for (int y = 0; y < frameHeight; ++y) {
                if (top + y < 0 || top + y >= height) continue;
                for (int x = 0; x < frameWidth; ++x) {
                    if (left + x < 0 || left + x >= width) continue;
                    const int index = image.RasterBits[static_cast<std::size_t>(y) * frameWidth + x];
                    // A skipped pixel keeps what earlier images left on the canvas.
                    if (index == control.TransparentColor || index >= palette->ColorCount) continue;
                    const GifColorType& colour = palette->Colors[index];
                    canvas[static_cast<std::size_t>(top + y) * width + left + x] =
                        opaquePixel(colour.Red, colour.Green, colour.Blue);
                }
            }
        }

        const int delay = frameDelayMs(control.DelayTime);
        // The last frame is the final area words of pixels, and a delay on record guarantees there
        // is one. Three identical images of 100 ms each end as one frame of 300 ms.
        const bool sameAsLast =
            !frames.delaysMs.empty() && std::equal(canvas.begin(), canvas.end(), frames.pixels.end() - area);
        if (sameAsLast) {
            frames.delaysMs.back() += delay;
        } else {
            frames.pixels.insert(frames.pixels.end(), canvas.begin(), canvas.end());
            frames.delaysMs.push_back(delay);
        }

        // Disposal comes after the frame is stored, so it changes only what the next image is
        // drawn over.
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(top, 0); y < std::min(top + frameHeight, height); ++y)
                for (int x = std::max(left, 0); x < std::min(left + frameWidth, width); ++x)
                    canvas[static_cast<std::size_t>(y) * width + x] = background;
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = std::move(saved);
        }
    }
    DGifCloseFile(file, &error);
    return true;
}

namespace {

// A JPEG decodes into the frames' pixels as one frame.
std::uint32_t* intoFrames(int width, int height, void* context) {
    auto& frames = *static_cast<PictureFrames*>(context);
    frames.width = width;
    frames.height = height;
    // The decoder writes through the returned pointer, so the vector must not be resized until it
    // is done.
    frames.pixels.resize(static_cast<std::size_t>(width) * height);
    return frames.pixels.data();
}

}  // namespace

PictureFrames decodePicture(std::span<const unsigned char> bytes, std::uint32_t background, bool animate) {
    PictureFrames frames;
    // The top byte is forced so that the background matches opaquePixel: 0x00FFFFFF becomes
    // 0xFFFFFFFF.
    const bool decoded = isGif(bytes) ? decodeGif(bytes, 0xFF000000u | background, animate, frames)
                         : isJpeg(bytes) && decodeJpeg(bytes, intoFrames, &frames);
    if (!decoded) return {};
    // Only the JPEG path leaves the delays empty; its single frame gets 0.
    if (frames.delaysMs.empty()) frames.delaysMs = {0};
    return frames;
}
