#include "runtime/definitions/layout.h"

#include "runtime/definitions/control_record.h"

#include <algorithm>
#include <cmath>

ScreenPoint centredOnScreen(std::int32_t windowWidth, std::int32_t windowHeight, std::int32_t screenWidth,
                            std::int32_t screenHeight) {
    // In 64 bits, so no pair of 32-bit sizes can overflow the difference; C++ division truncates
    // toward zero, as the placement requires for screens smaller than the window.
    const auto centre = [](std::int64_t screen, std::int64_t window) {
        return static_cast<std::int32_t>((screen - window) / 2);
    };
    return {centre(screenWidth, windowWidth), centre(screenHeight, windowHeight)};
}

std::int32_t roundedCornerEllipse(std::int32_t windowWidth, std::int32_t windowHeight) {
    return std::min(windowWidth / 5, windowHeight / 5);
}

Colour gradientRowColour(std::span<const Colour> colours, std::int32_t clientHeight, std::int32_t row) {
    if (colours.empty()) return {};
    if (colours.size() == 1) return colours.front();
    const auto segments = static_cast<std::int64_t>(colours.size() - 1);
    // A label lower than its number of segments would give zero-row segments; one row each
    // keeps every colour in turn and never divides by zero.
    const std::int64_t segment = std::max<std::int64_t>(clientHeight / segments, 1);
    const std::int64_t y = std::max<std::int32_t>(row, 0);
    const std::int64_t i = y / segment;
    if (i > segments - 1) return colours.back();

    const Colour& from = colours[static_cast<std::size_t>(i)];
    const Colour& to = colours[static_cast<std::size_t>(i) + 1];
    const double fraction = static_cast<double>(y % segment) / static_cast<double>(segment);
    // trunc, not floor: on a falling channel the colour stays nearer the segment's first colour.
    const auto channel = [fraction](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(a + static_cast<int>(std::trunc(fraction * (b - a))));
    };
    return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue)};
}

bool takesTabFocus(const ControlDefinition& control) {
    return kindTakesFocus(control.kind()) && control.visible && control.enabled && control.tabStop;
}

std::vector<ElementId> tabOrder(const WindowDefinition& window) {
    std::vector<const ControlDefinition*> stops;
    for (const ControlDefinition& control : window.controls) {
        if (takesTabFocus(control)) stops.push_back(&control);
    }
    // Stable: equal keys keep their creation order.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const ControlDefinition* a, const ControlDefinition* b) { return a->tabOrder < b->tabOrder; });
    std::vector<ElementId> order;
    order.reserve(stops.size());
    for (const ControlDefinition* control : stops) order.push_back(control->id);
    return order;
}

std::optional<ElementId> firstFocus(const WindowDefinition& window) {
    const std::vector<ElementId> order = tabOrder(window);
    if (order.empty()) return std::nullopt;
    return order.front();
}

std::optional<ElementId> nextTabStop(const WindowDefinition& window, std::optional<ElementId> current,
                                     TabDirection direction) {
    const std::vector<ElementId> order = tabOrder(window);
    if (order.empty()) return std::nullopt;
    const bool forward = direction == TabDirection::forward;
    const auto at = current ? std::find(order.begin(), order.end(), *current) : order.end();
    if (at == order.end()) return forward ? order.front() : order.back();

    const auto index = static_cast<std::size_t>(at - order.begin());
    const std::size_t count = order.size();
    return order[forward ? (index + 1) % count : (index + count - 1) % count];
}

ScreenPoint keptOnScreen(ScreenPoint place, std::int32_t windowWidth, std::int32_t windowHeight,
                         std::int32_t screenWidth, std::int32_t screenHeight) {
    const auto kept = [](std::int64_t at, std::int64_t size, std::int64_t screen) {
        return static_cast<std::int32_t>(std::max<std::int64_t>(std::min(at, screen - size), 0));
    };
    return {kept(place.x, windowWidth, screenWidth), kept(place.y, windowHeight, screenHeight)};
}

double touchScale(std::int32_t viewWidth, std::int32_t viewHeight, std::int32_t largestWidth,
                  std::int32_t largestHeight) {
    constexpr int margin = 8;  // on every side, so the frame never touches the view's edge
    if (largestWidth <= 0 || largestHeight <= 0) return 1;
    const double fits = std::min(static_cast<double>(viewWidth - 2 * margin) / largestWidth,
                                 static_cast<double>(viewHeight - 2 * margin) / largestHeight);
    return std::max(1.0, std::floor(fits * 4) / 4);
}
