// The widgets of the Qt port: top-level windows and the controls the program draws itself. They
// only paint and keep their pictures; every notification goes through the port's event filters.
#pragma once

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <future>
#include <optional>
#include <span>
#include <vector>

#include "runtime/platform/qt/pictures.h"
#include "runtime/definitions/definitions.h"

QColor colourOf(Colour colour);
QColor colourOf(const DefaultableColour& colour);  // absent: the dialog face colour
// The definition's font, or the program's default one; stand-ins by family for absent faces.
QFont fontOf(const std::optional<Font>& font);

// A picture as last drawn at a scale other than 96 dpi: scaled again only when the scale or the
// picture changes.
class ScaledPicture {
public:
    // The picture for a display of that dpi: itself at 96.
    const DecodedPicture& of(const DecodedPicture& picture, int dpi);
    QPixmap tile;  // the scaled picture's pixmap, when tiled

private:
    int dpi_ = 96;
    qint64 source_ = 0;  // the first frame's cache key
    DecodedPicture scaled_;
};
// The dpi a painter draws at: the screen's, or that of an image the widget is rendered into.
int dpiOf(const QPainter& painter);

// The client area below the menu bar, where the controls stand and the background is painted.
class ClientArea final : public QWidget {
public:
    explicit ClientArea(QWidget* parent) : QWidget(parent) {}
    QColor background;
    DecodedPicture picture;
    PictureMode mode = PictureMode::none;
    // Decodes the background picture on a thread of its own while the window and its controls are
    // made; the first paint waits for it.
    void decodeBeside(std::span<const unsigned char> bytes);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::future<DecodedPicture> decoding_;
    QImage tile_;  // the tiled picture, once painted at 96 dpi: three bytes a pixel
    ScaledPicture scaled_;
};

// A top-level window: an optional menu bar over the client area.
class TopWindow final : public QWidget {
public:
    TopWindow(QWidget* owner, Qt::WindowFlags flags);
    ClientArea* client;
    QWidget* menuBar = nullptr;
    bool dialog = false;  // to a screen reader; a frame otherwise
    std::function<void()> onCloseRequest;

protected:
    void resizeEvent(QResizeEvent*) override;  // the client area takes what the menu bar leaves
    bool event(QEvent* event) override;        // and again when the menu bar's size changes
    void closeEvent(QCloseEvent* event) override;  // closing is the runtime's decision

private:
    void layOut();
};

// The invisible window that owns modal windows: it only gives them a transient-for window.
class HiddenOwner final : public QWidget {
public:
    HiddenOwner() : QWidget(nullptr, Qt::Tool) {}
};

class LabelBox final : public QWidget {
public:
    // Every pixel is painted, so Qt need not paint the window below first.
    explicit LabelBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    QString text;
    QColor textColour, background;
    std::vector<Colour> gradient;
    bool dropShadow = false, sunken = false;
    int alignment = 0;  // Qt alignment and wrap flags

protected:
    void paintEvent(QPaintEvent*) override;
};

class PictureBox final : public QWidget {
public:
    explicit PictureBox(QWidget* parent);
    QColor background;
    DecodedPicture picture;
    PictureMode mode = PictureMode::naturalSize;
    bool sunken = false;

protected:
    void paintEvent(QPaintEvent*) override;
    // Animations play while the box is on screen, each frame after its own delay: one timer, no polling.
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void nextFrame();
    QPixmap tile_;  // the tiled picture's pixmap
    ScaledPicture scaled_;
    QTimer timer_;
    std::size_t frame_ = 0;
};
