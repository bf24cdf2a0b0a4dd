// The web port's drawing: the display scale, chosen for the page's screen, and what the port
// paints at the screen's pixels (window backgrounds, picture boxes, the labels' gradients), again
// at every new scale. The page paints the rest.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/definitions/layout.h"
#include "runtime/platform/picture_decoding.h"
#include "runtime/platform/picture_scaling.h"
#include "runtime/platform/web/dom.h"
#include "runtime/platform/web/web_port.h"
#include "runtime/platform/windows_metrics.h"

namespace web_port {

namespace {

// A picture at the screen's pixels: every 96-dpi pixel becomes ratio x ratio of them, by the
// filter the Win32 port uses at that scale. RGBA bytes, as a canvas takes them.
struct ScreenPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
ScreenPicture atScreenScale(const std::uint32_t* pixels, int width, int height, double ratio) {
    ScreenPicture picture;
    picture.width = std::max(1, static_cast<int>(std::lround(width * ratio)));
    picture.height = std::max(1, static_cast<int>(std::lround(height * ratio)));
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(picture.width) * picture.height);
    const int dpi = static_cast<int>(std::lround(96 * ratio));
    scalePixels(pixels, width, height, scaled.data(), picture.width, picture.height, scalingFilterFor(dpi));
    picture.rgba.resize(scaled.size() * 4);
    for (std::size_t i = 0; i < scaled.size(); ++i) {
        const std::uint32_t pixel = scaled[i];
        picture.rgba[i * 4 + 0] = static_cast<std::uint8_t>(pixel >> 16);
        picture.rgba[i * 4 + 1] = static_cast<std::uint8_t>(pixel >> 8);
        picture.rgba[i * 4 + 2] = static_cast<std::uint8_t>(pixel);
        picture.rgba[i * 4 + 3] = 255;
    }
    return picture;
}

}  // namespace

void WebPort::repaint(NativeHandle) {}  // the page paints every change as it is made

// The display scale and the screen's pixels per program pixel, chosen again when the page is
// zoomed, moved to a monitor of another scale, or its view changes size: a touch screen is a
// screen of its own scale, at which the largest window just fits, as Windows chooses one for a
// device; a mouse's screen keeps the page's. What the port paints at the screen's pixels is
// painted again, sharp at the new ratio.
void WebPort::rescale() {
    const double scale = quenvo_dom_pointer_coarse() ? touchScale(quenvo_dom_view_width(), quenvo_dom_view_height(),
                                                                  largest_.width, largest_.height)
                                                     : 1.0;
    const double ratio = std::min(quenvo_dom_pixel_ratio() * scale, 8.0);
    quenvo_dom_set_scale(scale, ratio);
    if (ratio == ratio_) return;
    ratio_ = ratio;
    for (const auto& [handle, source] : backgrounds_) paintBackground(handle, source);
    for (const auto& [handle, look] : labels_) paintLabel(handle, look);
    for (const auto& [handle, source] : pictures_) {
        quenvo_dom_clear_picture(static_cast<int>(handle));
        paintPictureBox(handle, source);
        quenvo_dom_play_picture(static_cast<int>(handle));
    }
}

void WebPort::paintBackground(NativeHandle window, const PictureSource& source) {
    const PictureFrames picture = decodePicture(source.bytes, static_cast<std::uint32_t>(source.background), false);
    if (picture.pixels.empty()) return;
    const ScreenPicture scaled = atScreenScale(picture.pixels.data(), picture.width, picture.height, ratio_);
    quenvo_dom_set_background(static_cast<int>(window), scaled.rgba.data(), scaled.width, scaled.height,
                              source.tiled);
}

void WebPort::paintPictureBox(NativeHandle box, const PictureSource& source) {
    const PictureFrames picture = decodePicture(source.bytes, static_cast<std::uint32_t>(source.background), source.animate);
    const std::size_t area = static_cast<std::size_t>(picture.width) * picture.height;
    for (std::size_t frame = 0; frame < picture.delaysMs.size(); ++frame) {
        const ScreenPicture scaled =
            atScreenScale(picture.pixels.data() + frame * area, picture.width, picture.height, ratio_);
        quenvo_dom_add_picture_frame(static_cast<int>(box), scaled.rgba.data(), scaled.width, scaled.height,
                                     picture.delaysMs[frame], source.tiled);
    }
}

// The gradient's rows at the screen's pixels: each device row takes the colour of the
// 96-dpi row it lies in, so the bands stay sharp at any scale.
void WebPort::paintLabel(NativeHandle handle, const LabelLook& look) {
    const int height = look.height;
    const int edge = look.sunken ? windows_metrics::sunkenEdgeWidth : 0;
    const int clientHeight = std::max(height - 2 * edge, 0);
    std::vector<int> rows;
    if (!look.gradient.empty()) {
        const int deviceRows = static_cast<int>(std::lround(clientHeight * ratio_));
        rows.reserve(static_cast<std::size_t>(deviceRows));
        for (int row = 0; row < deviceRows; ++row) {
            const int at = std::min(static_cast<int>(row / ratio_), clientHeight - 1);
            rows.push_back(rgb(gradientRowColour(look.gradient, clientHeight, at)));
        }
    }
    quenvo_dom_set_label_look(static_cast<int>(handle), rows.data(), static_cast<int>(rows.size()),
                              static_cast<int>(look.vertical), look.dropShadow, look.wordWrap);
}

}  // namespace web_port
