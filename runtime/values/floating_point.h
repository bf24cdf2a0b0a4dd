// The floating-point environment the drill's arithmetic runs in.
#pragma once

// All exceptions masked, rounding to nearest: a division by zero gives an infinity or a NaN
// rather than a trap, and toInt32 turns those into 0.
void resetFloatingPoint() noexcept;
