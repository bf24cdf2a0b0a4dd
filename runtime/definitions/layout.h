// The small computations every window system needs from a window definition, written once and
// free of any platform: where a centred window goes, how round a rounded window is, the colour of
// a gradient label's pixel row, and the order in which Tab walks through a window's controls.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/definitions/definitions.h"

// A point on the screen: the upper-left corner of a window's outer rectangle.
struct ScreenPoint {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Where a window of the given outer size goes when centred on the screen, each division
// truncating toward zero; on a screen smaller than the window the place is negative.
ScreenPoint centredOnScreen(std::int32_t windowWidth, std::int32_t windowHeight, std::int32_t screenWidth,
                            std::int32_t screenHeight);

// Where a window of the given outer size stands so that it lies on the screen, moved as little as
// possible, as Windows moves its windows back when the display shrinks; a window larger than the
// screen keeps its upper-left corner on it, where its caption is.
ScreenPoint keptOnScreen(ScreenPoint place, std::int32_t windowWidth, std::int32_t windowHeight,
                         std::int32_t screenWidth, std::int32_t screenHeight);

// The display scale of a touch screen, chosen as Windows chooses one for a device: the largest
// quarter step, at least 1, at which the largest window fits the view with a margin on every side.
double touchScale(std::int32_t viewWidth, std::int32_t viewHeight, std::int32_t largestWidth,
                  std::int32_t largestHeight);

// Width and height of the ellipses that round the corners of a rounded-rectangle window.
std::int32_t roundedCornerEllipse(std::int32_t windowWidth, std::int32_t windowHeight);

// The colour of pixel row `row` of a top-to-bottom gradient through `colours` over a client area
// `clientHeight` pixels high. Each of the n - 1 segments is clientHeight / (n - 1) rows long; rows
// past the last whole segment take the last colour. A client area lower than n - 1 rows gets
// segments of one row; a single colour is plain; no colours at all give black.
Colour gradientRowColour(std::span<const Colour> colours, std::int32_t clientHeight, std::int32_t row);

// Whether Tab can land on the control: a visible, enabled tab stop of a kind that takes the focus
// (edit boxes and buttons; labels and picture boxes never).
bool takesTabFocus(const ControlDefinition& control);

// The controls Tab walks through, by tab order key and, among equal keys, by creation order.
std::vector<ElementId> tabOrder(const WindowDefinition& window);

// Where the focus goes when the window receives it and no control is remembered: the first of the
// tab order, or none (the focus then stays on the window itself).
std::optional<ElementId> firstFocus(const WindowDefinition& window);

enum class TabDirection { forward, backward };

// The control that Tab (forward) or Shift+Tab (backward) moves the focus to from `current`,
// wrapping at either end. From the window itself or from a control Tab cannot land on, Tab goes to
// the first and Shift+Tab to the last. None when the window has no such control.
std::optional<ElementId> nextTabStop(const WindowDefinition& window, std::optional<ElementId> current,
                                     TabDirection direction);
