/*
 * Serves a window icon at the size Qt asks for from a set of square RGBA images. programIconOf
 * drops unusable images and gives the rest to an engine that the QIcon owns; painting goes through
 * pixmap, which picks one image per call. Engines and their clones hold only spans, so the pixel
 * bytes must outlive the icon.
 */
#include "runtime/platform/qt/program_icon_engine.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

class ProgramIconEngine final : public QIconEngine {
public:
    explicit ProgramIconEngine(std::vector<IconImage> images) : images_(std::move(images)) {}

    QIconEngine* clone() const override { return new ProgramIconEngine(images_); }
    bool isNull() override { return images_.empty(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const IconImage& image : images_) sizes.append(QSize(image.size, image.size));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // Scaling can make any size, so the largest square that fits is promised: 40 by 24 gives
        // 24 by 24.
        const int side = std::min(size.width(), size.height());
        return images_.empty() ? QSize() : QSize(side, side);
    }

    // The size asked for as drawn, else the smallest larger one scaled down, else the largest.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        const IconImage* chosen = nullptr;
        // With images of 16, 32 and 48, side 24 takes 32 and shrinks it; side 64 finds none here
        // and enlarges 48.
        for (const IconImage& image : images_)
            if (image.size >= side && (!chosen || image.size < chosen->size)) chosen = &image;
        if (!chosen)
            for (const IconImage& image : images_)
                if (!chosen || image.size > chosen->size) chosen = &image;
        if (!chosen || side <= 0) return {};
        const QImage image(chosen->pixels.data(), chosen->size, chosen->size, chosen->size * 4,
                           QImage::Format_RGBA8888);
        if (chosen->size == side) return QPixmap::fromImage(image);
        return QPixmap::fromImage(image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    std::vector<IconImage> images_;
};

}  // namespace

QIcon programIconOf(std::vector<IconImage> images) {
    // pixmap reads size * size * 4 bytes unchecked, 4096 for size 32, so shorter images must go
    // here.
    std::erase_if(images, [](const IconImage& image) {
        return image.size <= 0 || image.pixels.size() < static_cast<std::size_t>(image.size) * image.size * 4;
    });
    return QIcon(new ProgramIconEngine(std::move(images)));
}
