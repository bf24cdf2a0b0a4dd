#include "runtime/platform/qt/pictures.h"

#include <cstdint>
#include <cstring>

#include "runtime/platform/picture_decoding.h"
#include "runtime/platform/picture_scaling.h"

namespace {

// The JPEG decodes straight into the image.
std::uint32_t* jpegImage(int width, int height, void* context) {
    auto& image = *static_cast<QImage*>(context);
    image = QImage(width, height, QImage::Format_RGB32);
    // RGB32 rows are whole words, so they lie one after the other.
    return image.isNull() ? nullptr : reinterpret_cast<std::uint32_t*>(image.bits());
}

}  // namespace

DecodedPicture DecodedPicture::decode(std::span<const unsigned char> bytes, QRgb background, bool animate) {
    DecodedPicture picture;
    if (isGif(bytes)) {
        GifFrames frames;
        if (!decodeGif(bytes, background | 0xFF000000u, animate, frames)) return picture;
        const std::size_t area = static_cast<std::size_t>(frames.width) * frames.height;
        for (std::size_t frame = 0; frame < frames.delaysMs.size(); ++frame) {
            QImage image(frames.width, frames.height, QImage::Format_RGB32);
            if (image.isNull()) return {};
            std::memcpy(image.bits(), frames.pixels.data() + frame * area, area * sizeof(std::uint32_t));
            picture.frames.push_back(std::move(image));
        }
        picture.delaysMs = std::move(frames.delaysMs);
        return picture;
    }
    if (isJpeg(bytes)) {
        QImage image;
        if (decodeJpeg(bytes, jpegImage, &image)) {
            picture.frames.push_back(std::move(image));
            picture.delaysMs.push_back(0);
        }
    }
    return picture;
}

DecodedPicture DecodedPicture::scaledFor(int dpi) const {
    if (dpi == 96) return *this;
    DecodedPicture scaled;
    scaled.delaysMs = delaysMs;
    for (const QImage& frame : frames) {
        // RGB32 rows are whole words, so each frame is one run of pixels, as the scaling takes it.
        const QImage source = frame.convertToFormat(QImage::Format_RGB32);
        QImage image(scaledLength(source.width(), dpi), scaledLength(source.height(), dpi), QImage::Format_RGB32);
        if (source.isNull() || image.isNull()) return *this;
        scaleFrames(reinterpret_cast<const std::uint32_t*>(source.constBits()), source.width(), source.height(), 1,
                    reinterpret_cast<std::uint32_t*>(image.bits()), dpi);
        image.setDevicePixelRatio(dpi / 96.0);
        scaled.frames.push_back(std::move(image));
    }
    return scaled;
}
