// The Qt port's picture decoding: the program's own pictures decode as drawn, and damaged or
// foreign bytes give an empty picture, never a crash.
#include "runtime/platform/qt/pictures.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/pictures.h"

namespace {

std::span<const unsigned char> bytesOf(const Picture& picture) { return picture.bytes; }

TEST(QtPictures, DecodeTheProgramsPictures) {
    const DecodedPicture board = DecodedPicture::decode(bytesOf(ui::boardPicture()), qRgb(0, 0, 0), false);
    ASSERT_EQ(board.frames.size(), 1u);
    EXPECT_GT(board.frames[0].width(), 0);

    for (const Picture& rose : {ui::rightAnswerAnimation(), ui::wrongAnswerAnimation()}) {
        const DecodedPicture animated = DecodedPicture::decode(bytesOf(rose), qRgb(255, 128, 128), true);
        ASSERT_GT(animated.frames.size(), 1u);
        EXPECT_EQ(animated.frames.size(), animated.delaysMs.size());
        for (int delay : animated.delaysMs) EXPECT_GE(delay, 20);
        // Consecutive frames differ: equal ones are merged, so each timer tick changes the picture.
        for (std::size_t i = 1; i < animated.frames.size(); ++i) EXPECT_NE(animated.frames[i], animated.frames[i - 1]);
        const DecodedPicture still = DecodedPicture::decode(bytesOf(rose), qRgb(255, 128, 128), false);
        EXPECT_EQ(still.frames.size(), 1u);
    }
}

TEST(QtPictures, BadBytesGiveNothingOrAPicture) {
    const auto board = bytesOf(ui::boardPicture());
    const auto rose = bytesOf(ui::wrongAnswerAnimation());
    const std::vector<std::span<const unsigned char>> inputs = {
        {}, board.first(3), board.first(200), rose.first(6), rose.first(rose.size() / 2)};
    for (const auto& bytes : inputs) {
        const DecodedPicture picture = DecodedPicture::decode(bytes, qRgb(0, 0, 0), true);
        EXPECT_EQ(picture.frames.size(), picture.delaysMs.size());
    }
    const unsigned char text[] = "GIF89a but not really a picture";
    EXPECT_TRUE(DecodedPicture::decode(text, qRgb(0, 0, 0), true).empty());
}

}  // namespace
