// The pictures of the window definitions, embedded at build time from the files in ui/assets.
#pragma once

#include <cstddef>

#include "runtime/definitions/definitions.h"

namespace ui {

extern const unsigned char boardJpeg[];  // MainWindow's background, tiled
extern const std::size_t boardJpegSize;
extern const unsigned char rightGif[];  // CorrectWindow's glittering rose
extern const std::size_t rightGifSize;
extern const unsigned char wrongGif[];  // WrongWindow's wilting rose
extern const std::size_t wrongGifSize;

// The program icon's images, RGBA pixels row by row, 128, 96, 64, 48 and 32 pixels square (the
// Linux program's only).
extern const unsigned char programIcon128[], programIcon96[], programIcon64[], programIcon48[], programIcon32[];
extern const std::size_t programIcon128Size, programIcon96Size, programIcon64Size, programIcon48Size, programIcon32Size;

inline Picture boardPicture() { return {{boardJpeg, boardJpegSize}}; }
inline Picture rightAnswerAnimation() { return {{rightGif, rightGifSize}}; }
inline Picture wrongAnswerAnimation() { return {{wrongGif, wrongGifSize}}; }

}  // namespace ui
