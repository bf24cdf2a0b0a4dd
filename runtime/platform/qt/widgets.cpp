#include "runtime/platform/qt/widgets.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <vector>

#include "runtime/platform/gbk_codec.h"
#include "runtime/definitions/layout.h"
#include "runtime/platform/windows_metrics.h"

namespace {
// The CJK font the package depends on: every face the definitions name falls back to it.
const QString cjkFamily = QStringLiteral("WenQuanYi Micro Hei");
}  // namespace

QColor colourOf(Colour colour) { return QColor(colour.red, colour.green, colour.blue); }
QColor colourOf(const DefaultableColour& colour) { return colour ? colourOf(*colour) : QColor(240, 240, 240); }

QFont fontOf(const std::optional<Font>& font) {
    QFont result;
    if (!font || !font->face) {
        // The size of Windows' default GUI font: its lines are 14 pixels apart, which the labels'
        // layouts count on.
        result.setFamilies({cjkFamily});
        result.setPixelSize(11);
        return result;
    }
    const QString face = QString::fromStdU16String(utf16FromGbk(font->face));
    // An absent face is not asked for: Qt would look up fallbacks for it, only to land on the
    // CJK font all the same.
    if (QFontDatabase::hasFamily(face))
        result.setFamilies({face, cjkFamily});
    else
        result.setFamilies({cjkFamily});
    // The definitions' height is the character height without internal leading: the pixel size.
    result.setPixelSize(std::clamp(font->height, 1, 400));
    result.setWeight(static_cast<QFont::Weight>(std::clamp(font->weight, 1, 1000)));
    return result;
}

namespace {

// The 2-pixel sunken edge around a control, when it has one; the area inside it.
QRect paintEdge(QPainter& painter, QRect outer, bool sunken) {
    if (!sunken) return outer;
    auto edge = [&painter](QRect r, QColor topLeft, QColor bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        painter.setPen(bottomRight);
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
    };
    using windows_metrics::sunkenEdge;
    edge(outer, colourOf(sunkenEdge.outerTopLeft), colourOf(sunkenEdge.outerBottomRight));
    edge(outer.adjusted(1, 1, -1, -1), colourOf(sunkenEdge.innerTopLeft), colourOf(sunkenEdge.innerBottomRight));
    const int width = windows_metrics::sunkenEdgeWidth;
    return outer.adjusted(width, width, -width, -width);
}

// A picture in an area as its mode says, over the background wherever it leaves room. A tiled
// picture is painted again under every caret blink of a box above it: its pixmap, in `tile`, is
// converted once.
void paintPicture(QPainter& painter, QRect area, const DecodedPicture& picture, std::size_t frame, PictureMode mode,
                  QColor background, QPixmap& tile) {
    const QImage* image = picture.empty() ? nullptr : &picture.frames[std::min(frame, picture.frames.size() - 1)];
    // A scaled picture's size in the widget's pixels.
    const QSizeF size = image ? image->deviceIndependentSize() : QSizeF();
    const bool covered = image && (mode == PictureMode::tiled ||
                                   (mode == PictureMode::naturalSize && size.width() >= area.width() &&
                                    size.height() >= area.height()));
    if (!covered) painter.fillRect(area, background);
    if (!image) return;
    if (mode == PictureMode::tiled) {
        if (tile.isNull()) tile = QPixmap::fromImage(picture.frames[0]);
        painter.drawTiledPixmap(area, tile);
    } else if (mode == PictureMode::naturalSize) {
        painter.drawImage(area.topLeft(), *image);
    }
}

}  // namespace

int dpiOf(const QPainter& painter) { return static_cast<int>(std::lround(96 * painter.deviceTransform().m11())); }

const DecodedPicture& ScaledPicture::of(const DecodedPicture& picture, int dpi) {
    if (dpi == 96 || dpi <= 0 || picture.empty()) return picture;
    const qint64 source = picture.frames.front().cacheKey();
    if (dpi != dpi_ || source != source_) {
        scaled_ = picture.scaledFor(dpi);
        tile = QPixmap();
        dpi_ = dpi;
        source_ = source;
    }
    return scaled_;
}

TopWindow::TopWindow(QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags), client(new ClientArea(this)) {}

void TopWindow::resizeEvent(QResizeEvent*) { layOut(); }

bool TopWindow::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) layOut();
    return QWidget::event(event);
}

void TopWindow::layOut() {
    const int menuHeight = menuBar ? menuBar->sizeHint().height() : 0;
    if (menuBar) menuBar->setGeometry(0, 0, width(), menuHeight);
    client->setGeometry(0, menuHeight, width(), std::max(height() - menuHeight, 0));
}

void ClientArea::decodeBeside(std::span<const unsigned char> bytes) {
    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    const QRgb face = background.rgb();
    try {
        decoding_ = std::async(std::launch::async, [copy = std::move(copy), face] {
            return DecodedPicture::decode(copy, face, false);
        });
    } catch (const std::system_error&) {  // no thread to be had: decoded here, as it would be anyway
        picture = DecodedPicture::decode(bytes, face, false);
    }
}

void ClientArea::paintEvent(QPaintEvent*) {
    if (decoding_.valid()) picture = decoding_.get();
    QPainter painter(this);
    const int dpi = dpiOf(painter);
    if (dpi != 96 && !tile_.isNull()) {
        // Moved from 96 dpi to another scale: the kept tile is the picture again.
        picture.frames = {tile_.convertToFormat(QImage::Format_RGB32)};
        picture.delaysMs = {0};
        tile_ = QImage();
    }
    if (mode != PictureMode::tiled || dpi != 96) {
        paintPicture(painter, rect(), scaled_.of(picture, dpi), 0, mode, background, scaled_.tile);
        return;
    }
    if (!tile_.isNull()) {
        painter.fillRect(rect(), QBrush(tile_));
        return;
    }
    if (picture.empty()) {
        painter.fillRect(rect(), background);
        return;
    }
    painter.fillRect(rect(), QBrush(picture.frames.front()));
    // The board is the largest picture that stays: after its first paint, which stays as quick as
    // the screen's four bytes a pixel allow, it is kept in three. Boxes over it repaint only their
    // few pixels of it, converted as they are drawn.
    QTimer::singleShot(0, this, [this] {
        if (picture.empty()) return;
        tile_ = picture.frames.front().convertToFormat(QImage::Format_RGB888);
        if (!tile_.isNull()) picture = {};
    });
}

void TopWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (onCloseRequest) onCloseRequest();
}

void LabelBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = paintEdge(painter, rect(), sunken);
    if (gradient.empty()) {
        painter.fillRect(client, background);
    } else {
        for (int row = 0; row < client.height(); ++row)
            painter.fillRect(client.left(), client.top() + row, client.width(), 1,
                             colourOf(gradientRowColour(gradient, client.height(), row)));
    }
    painter.setFont(font());
    painter.setClipRect(client);
    if (dropShadow) {
        painter.setPen(Qt::black);
        painter.drawText(client.translated(2, 2), alignment, text);
    }
    painter.setPen(textColour);
    painter.drawText(client, alignment, text);
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted, so a frame of the animation repaints the box alone.
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { nextFrame(); });
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = paintEdge(painter, rect(), sunken);
    painter.setClipRect(client);
    const int dpi = dpiOf(painter);
    paintPicture(painter, client, scaled_.of(picture, dpi), frame_, mode, background, dpi == 96 ? tile_ : scaled_.tile);
}

void PictureBox::showEvent(QShowEvent*) {
    if (picture.frames.size() < 2) return;
    frame_ = 0;
    timer_.start(picture.delaysMs[0]);
    update();
}

void PictureBox::hideEvent(QHideEvent*) { timer_.stop(); }

void PictureBox::nextFrame() {
    frame_ = (frame_ + 1) % picture.frames.size();
    timer_.start(picture.delaysMs[frame_]);
    update();
}
