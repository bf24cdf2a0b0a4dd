#include "runtime/platform/qt/pictures.h"

#include <cstdint>
#include <cstring>

#include "runtime/platform/picture_decoding.h"
#include "runtime/platform/picture_scaling.h"

DecodedPicture DecodedPicture::decode(std::span<const unsigned char> bytes, QRgb background, bool animate) {
    const PictureFrames frames = decodePicture(bytes, background, animate);
    const std::size_t area = static_cast<std::size_t>(frames.width) * frames.height;
    DecodedPicture picture;
    for (std::size_t frame = 0; frame < frames.delaysMs.size(); ++frame) {
        QImage image(frames.width, frames.height, QImage::Format_RGB32);
        if (image.isNull()) return {};
        // RGB32 rows are whole words, so they lie one after the other, as the frames' do.
        std::memcpy(image.bits(), frames.pixels.data() + frame * area, area * sizeof(std::uint32_t));
        picture.frames.push_back(std::move(image));
    }
    picture.delaysMs = frames.delaysMs;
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
