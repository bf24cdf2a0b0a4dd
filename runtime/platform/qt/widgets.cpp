#include "runtime/platform/qt/widgets.h"

#include <QCloseEvent>
#include <QPainter>

#include <algorithm>

#include "runtime/platform/qt/gbk_codec.h"
#include "runtime/windows/layout.h"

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
    result.setFamilies({face, cjkFamily});
    // The definitions' height is the character height without internal leading: the pixel size.
    result.setPixelSize(std::clamp(font->height, 1, 400));
    result.setWeight(static_cast<QFont::Weight>(std::clamp(font->weight, 1, 1000)));
    return result;
}

void paintSunkenEdge(QPainter& painter, QRect outer) {
    auto edge = [&painter](QRect r, QColor topLeft, QColor bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        painter.setPen(bottomRight);
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
    };
    edge(outer, QColor(160, 160, 160), QColor(255, 255, 255));
    edge(outer.adjusted(1, 1, -1, -1), QColor(105, 105, 105), QColor(227, 227, 227));
}

TopWindow::TopWindow(QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags), client(new ClientArea(this)) {}

void TopWindow::resizeEvent(QResizeEvent*) {
    const int menuHeight = menuBar ? menuBar->sizeHint().height() : 0;
    if (menuBar) menuBar->setGeometry(0, 0, width(), menuHeight);
    client->setGeometry(0, menuHeight, width(), std::max(height() - menuHeight, 0));
}

void ClientArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool tiled = mode == PictureMode::tiled && !picture.empty();
    if (tiled) {
        // Painted again under every caret blink of a box above it: converted once.
        if (tile_.isNull()) tile_ = QPixmap::fromImage(picture.frames[0]);
        painter.drawTiledPixmap(rect(), tile_);
        return;
    }
    painter.fillRect(rect(), background);
    if (mode == PictureMode::naturalSize && !picture.empty()) painter.drawImage(0, 0, picture.frames[0]);
}

void TopWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (onCloseRequest) onCloseRequest();
}

void LabelBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect client = rect();
    if (sunken) {
        paintSunkenEdge(painter, client);
        client.adjust(2, 2, -2, -2);
    }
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
    QRect client = rect();
    if (sunken) {
        paintSunkenEdge(painter, client);
        client.adjust(2, 2, -2, -2);
    }
    painter.setClipRect(client);
    const QImage* image = picture.empty() ? nullptr : &picture.frames[std::min(frame_, picture.frames.size() - 1)];
    const bool covered = image && (mode == PictureMode::tiled ||
                                   (image->width() >= client.width() && image->height() >= client.height()));
    if (!covered || mode == PictureMode::none) painter.fillRect(client, background);
    if (!image) return;
    if (mode == PictureMode::tiled) {
        if (tile_.isNull()) tile_ = QPixmap::fromImage(picture.frames[0]);
        painter.drawTiledPixmap(client, tile_);
    }
    else if (mode == PictureMode::naturalSize)
        painter.drawImage(client.topLeft(), *image);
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
