#include "runtime/platform/qt/pictures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back out.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->escape, 1); }
void jpegSilent(j_common_ptr, int) {}
void jpegSilentOutput(j_common_ptr) {}

// Decodes into image, which lives in the caller's frame: nothing with a destructor is made
// between setjmp and longjmp.
bool decodeJpeg(std::span<const unsigned char> bytes, QImage& image) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegSilent;
    error.manager.output_message = jpegSilentOutput;
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;  // 0xAARRGGBB words on this little-endian machine
    jpeg_start_decompress(&info);
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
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
int frameDelayMs(int hundredths) { return hundredths <= 1 ? 100 : hundredths * 10; }

// Honours each frame's disposal method and transparent index; consecutive frames that look the
// same are merged into one longer frame, so the animation wakes the program only on a change.
bool decodeGif(std::span<const unsigned char> bytes, QRgb background, bool animate, DecodedPicture& picture) {
    GifReader reader{bytes};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, readGifBytes, &error);
    if (!file) return false;
    if (DGifSlurp(file) != GIF_OK || file->ImageCount < 1 || file->SWidth < 1 || file->SHeight < 1) {
        DGifCloseFile(file, &error);
        return false;
    }
    const int width = file->SWidth, height = file->SHeight;
    const QRgb backgroundPixel = background | 0xFF000000u;
    QImage canvas(width, height, QImage::Format_RGB32), saved;
    canvas.fill(backgroundPixel);
    const int imageCount = animate ? file->ImageCount : 1;

    for (int i = 0; i < imageCount; ++i) {
        const SavedImage& image = file->SavedImages[i];
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(file, i, &control);
        const ColorMapObject* palette = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : file->SColorMap;
        const int left = image.ImageDesc.Left, top = image.ImageDesc.Top;
        const int frameWidth = image.ImageDesc.Width, frameHeight = image.ImageDesc.Height;
        if (control.DisposalMode == DISPOSE_PREVIOUS) saved = canvas.copy();

        if (palette && image.RasterBits) {
            for (int y = 0; y < frameHeight; ++y) {
                if (top + y < 0 || top + y >= height) continue;
                auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(top + y));
                for (int x = 0; x < frameWidth; ++x) {
                    if (left + x < 0 || left + x >= width) continue;
                    const int index = image.RasterBits[static_cast<std::size_t>(y) * frameWidth + x];
                    if (index == control.TransparentColor || index >= palette->ColorCount) continue;
                    const GifColorType& colour = palette->Colors[index];
                    row[left + x] = qRgb(colour.Red, colour.Green, colour.Blue);
                }
            }
        }

        const int delay = frameDelayMs(control.DelayTime);
        if (!picture.frames.empty() && picture.frames.back() == canvas) {
            picture.delaysMs.back() += delay;
        } else {
            picture.frames.push_back(canvas.copy());
            picture.delaysMs.push_back(delay);
        }

        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(top, 0); y < std::min(top + frameHeight, height); ++y) {
                auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
                for (int x = std::max(left, 0); x < std::min(left + frameWidth, width); ++x) row[x] = backgroundPixel;
            }
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = saved;
        }
    }
    DGifCloseFile(file, &error);
    return true;
}

}  // namespace

DecodedPicture DecodedPicture::decode(std::span<const unsigned char> bytes, QRgb background, bool animate) {
    DecodedPicture picture;
    if (bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF8", 4) == 0) {
        if (!decodeGif(bytes, background, animate, picture)) picture = {};
        return picture;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        QImage image;
        if (decodeJpeg(bytes, image)) {
            picture.frames.push_back(image);
            picture.delaysMs.push_back(0);
        }
    }
    return picture;
}
