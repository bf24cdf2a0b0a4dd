// The pictures at a display scale of 1.5 (QT_SCALE_FACTOR, set before Qt starts): the Qt port draws
// each decoded frame as the Win32 port does at 144 dpi, scaled by the program's own filter to the
// size Windows' MulDiv gives, so the roses and the board look the same on Linux as on Windows.
#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runtime/platform/picture_scaling.h"
#include "runtime/platform/qt/widgets.h"
#include "ui/pictures.h"

namespace {

TEST(QtPictureScale, TheRosesAt150PercentAreTheWin32PortsAt144Dpi) {
    const QRgb face = qRgb(240, 240, 240);
    for (const Picture& rose : {ui::rightAnswerAnimation(), ui::wrongAnswerAnimation()}) {
        // The box as the verdict windows make it: 48 x 48, no edge, the picture at its natural size.
        PictureBox box(nullptr);
        box.picture = DecodedPicture::decode(rose.bytes, face, false);
        box.background = QColor(face);
        box.mode = PictureMode::naturalSize;
        box.resize(48, 48);
        ASSERT_FALSE(box.picture.empty());
        const QImage frame = box.picture.frames[0].convertToFormat(QImage::Format_RGB32);
        ASSERT_LE(frame.width(), 48);
        ASSERT_LE(frame.height(), 48);

        const QImage shot = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shot.devicePixelRatio(), 1.5);
        ASSERT_EQ(shot.size(), QSize(72, 72));

        // The Win32 port's frame at 144 dpi: MulDiv's rounding, the bilinear filter between whole
        // factors.
        const int width = (frame.width() * 144 + 48) / 96, height = (frame.height() * 144 + 48) / 96;
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(width) * height);
        scalePixels(reinterpret_cast<const std::uint32_t*>(frame.constBits()), frame.width(), frame.height(),
                    expected.data(), width, height, ScalingFilter::bilinear);
        int differing = 0;
        QString first;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb drawn = shot.pixel(x, y), wanted = expected[static_cast<std::size_t>(y) * width + x];
                if ((drawn | 0xFF000000u) == (wanted | 0xFF000000u)) continue;
                if (differing++ == 0)
                    first = QString::asprintf("(%d, %d): drawn %08x, the Win32 port's %08x", x, y, drawn, wanted);
        }
        EXPECT_EQ(differing, 0) << differing << " of " << width * height << " pixels differ, first "
                                << first.toStdString();
    }
}

// The main window's board, tiled over a client area larger than itself: each tile the Win32 port's
// scaled board, laid at whole steps of the screen's pixels.
TEST(QtPictureScale, TheBoardTilesAt150PercentAsTheWin32PortsAt144Dpi) {
    ClientArea area(nullptr);
    area.picture = DecodedPicture::decode(ui::boardPicture().bytes, qRgb(240, 240, 240), false);
    area.mode = PictureMode::tiled;
    ASSERT_FALSE(area.picture.empty());
    const QImage board = area.picture.frames[0].convertToFormat(QImage::Format_RGB32);
    area.resize(board.width() + 30, board.height() + 20);

    const QImage shot = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.devicePixelRatio(), 1.5);
    const int width = (board.width() * 144 + 48) / 96, height = (board.height() * 144 + 48) / 96;
    std::vector<std::uint32_t> tile(static_cast<std::size_t>(width) * height);
    scalePixels(reinterpret_cast<const std::uint32_t*>(board.constBits()), board.width(), board.height(), tile.data(),
                width, height, ScalingFilter::bilinear);
    int differing = 0;
    QString first;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb drawn = shot.pixel(x, y), wanted = tile[static_cast<std::size_t>(y % height) * width + x % width];
            if ((drawn | 0xFF000000u) == (wanted | 0xFF000000u)) continue;
            if (differing++ == 0)
                first = QString::asprintf("(%d, %d): drawn %08x, the Win32 port's %08x", x, y, drawn, wanted);
        }
    EXPECT_EQ(differing, 0) << differing << " of " << shot.width() * shot.height() << " pixels differ, first "
                            << first.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_SCALE_FACTOR", "1.5", 1);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
