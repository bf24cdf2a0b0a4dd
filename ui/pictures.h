// The pictures of the window definitions, embedded at build time from the files in ui/assets.
#pragma once

#include <cstddef>

#include "runtime/windows/definitions.h"

namespace ui {

extern const unsigned char boardJpeg[];  // MainWindow's background, tiled
extern const std::size_t boardJpegSize;
extern const unsigned char rightGif[];  // CorrectWindow's glittering rose
extern const std::size_t rightGifSize;
extern const unsigned char wrongGif[];  // WrongWindow's wilting rose
extern const std::size_t wrongGifSize;

inline Picture boardPicture() { return {{boardJpeg, boardJpegSize}}; }
inline Picture rightAnswerAnimation() { return {{rightGif, rightGifSize}}; }
inline Picture wrongAnswerAnimation() { return {{wrongGif, wrongGifSize}}; }

}  // namespace ui
