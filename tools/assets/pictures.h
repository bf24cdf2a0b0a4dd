// The program's pictures, one function each.
#pragma once

#include <vector>

#include "encoders.h"
#include "raster.h"

namespace assets {

// Backdrop behind the arithmetic problems in the main window.
RgbaImage drawBoard();

// Shown after a right answer: a rose bud with wandering glints.
std::vector<GifFrame> drawRightAnimation();

// Shown after a wrong answer: a drooping rose that darkens and wilts.
std::vector<GifFrame> drawWrongAnimation();

// Program icon at one size (square).
RgbaImage drawIcon(int size);

}  // namespace assets
