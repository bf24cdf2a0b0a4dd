// Pictures of the window definitions, decoded once into a device-independent bitmap that holds
// the frames one below the other: the board picture (JPEG) and the animations (GIF, every frame
// composited over the box's background colour).
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

class PictureStrip {
public:
    PictureStrip() = default;
    PictureStrip(const PictureStrip&) = delete;
    PictureStrip& operator=(const PictureStrip&) = delete;
    PictureStrip(PictureStrip&& other) noexcept;
    PictureStrip& operator=(PictureStrip&& other) noexcept;
    ~PictureStrip();

    bool empty() const { return strip_ == nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t frameCount() const { return delaysMs_.size(); }
    UINT delayMs(std::size_t frame) const { return delaysMs_[frame]; }

    // Copies one frame to dc at (x, y), cut to the given size.
    void draw(HDC dc, std::size_t frame, int x, int y, int width, int height) const;
    // Repeats frame 0 from (0, 0) until the area is covered.
    void drawTiled(HDC dc, int areaWidth, int areaHeight) const;

    // A JPEG or GIF file as it is. Transparent GIF pixels take the background colour; with
    // animate off, or a picture of one frame, only the first frame is kept. Empty on failure.
    static PictureStrip decode(std::span<const unsigned char> bytes, COLORREF background, bool animate);
    // The picture for a display of that dpi, in place of this one (which is kept no longer): every
    // pixel repeated at whole factors of 96, which keeps the drawings' hard edges; between them, a
    // bilinear filter, since uneven repetition would make the strokes uneven.
    PictureStrip scaledFor(int dpi) &&;

private:
    static PictureStrip fromPixels(int width, int height, const std::vector<std::uint32_t>& pixels,
                                     std::vector<UINT> delaysMs);
    void release();

    HBITMAP strip_ = nullptr;  // the frames one below the other
    int width_ = 0, height_ = 0;
    std::vector<UINT> delaysMs_;
};
