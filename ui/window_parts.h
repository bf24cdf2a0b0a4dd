// What the four window definitions share: the builders window_definitions.cpp collects, the
// element id of every window's own entry, the colours and the common control settings.
#pragma once

#include <optional>

#include "runtime/windows/definitions.h"

namespace ui {

// Every window's own entry; {window, 1} and {window, 0} both name the window.
inline constexpr ElementId ownElement = 1;

WindowDefinition mainWindowDefinition();
WindowDefinition correctWindowDefinition();
WindowDefinition wrongWindowDefinition();
WindowDefinition aboutWindowDefinition();

inline constexpr Colour black{0, 0, 0};
inline constexpr Colour white{255, 255, 255};
inline constexpr Colour red{255, 0, 0};
inline constexpr Colour green{0, 128, 0};
inline constexpr Colour yellow{255, 255, 0};
inline constexpr Colour yellowGreen{128, 224, 0};

// Every edit box of the program: a sunken single line, centred, freely editable, no limit, the
// selection hidden without focus and the caret at the start.
inline EditBoxSettings centredEditBox(Colour text, Colour background, std::optional<Font> font,
                                      const char* content) {
    return {
        .border = ControlEdge::sunken,
        .textColour = text,
        .background = background,
        .font = font,
        .content = content,
        .multiLine = false,
        .scrollBars = false,
        .alignment = HorizontalAlignment::centred,
        .input = InputMode::normal,
        .maxLength = 0,
        .hideSelection = true,
        .selectionStart = 0,
        .selectionLength = 0,
    };
}

// Every button of the program: a normal push button (Enter never clicks it), caption centred,
// default font.
inline ButtonSettings pushButton(const char* caption) {
    return {
        .caption = caption,
        .defaultButton = false,
        .horizontal = HorizontalAlignment::centred,
        .vertical = VerticalAlignment::centred,
        .font = std::nullopt,
    };
}

}  // namespace ui
