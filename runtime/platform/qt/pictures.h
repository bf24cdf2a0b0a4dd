// Pictures of the window definitions, decoded once: the board picture (JPEG, with libjpeg) and
// the animations (GIF, with giflib; every frame composited over the box's background colour).
#pragma once

#include <QImage>

#include <span>
#include <vector>

struct DecodedPicture {
    std::vector<QImage> frames;  // empty on failure
    std::vector<int> delaysMs;   // one per frame

    bool empty() const { return frames.empty(); }

    // A JPEG or GIF file as it is. Transparent GIF pixels take the background colour; with
    // animate off only the first frame is kept.
    static DecodedPicture decode(std::span<const unsigned char> bytes, QRgb background, bool animate);

    // The picture for a display of that dpi, as every port scales it: the program's filter, not Qt's,
    // which would smooth (or not) otherwise. Each frame carries the ratio, so it covers the same
    // logical size; the same picture at 96 dpi.
    DecodedPicture scaledFor(int dpi) const;
};
