// What the four window definitions share: the builders window_definitions.cpp collects, the
// element id of every window's own entry, the colours, the common control settings and the one
// control builder.
#pragma once

#include <optional>
#include <utility>

#include "runtime/definitions/definitions.h"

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

// A box typed with digits: a touch screen's keyboard opens on them.
inline EditBoxSettings typedWithDigits(EditBoxSettings box) {
    box.digitsKeyboard = true;
    return box;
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

// A control's reference with its name, which is the reference's own identifier, so the two cannot
// drift: QUENVO_NAMED(编辑框1) names 编辑框1 "编辑框1".
struct NamedElement {
    ElementRef reference;
    const char* name;
};
#define QUENVO_NAMED(reference) (::ui::NamedElement{reference, #reference})
// The same with the name spelled out: compilers that cannot write literals in GBK get it so from
// tools/gbk_literals.py's copy of the sources, where #reference would stay UTF-8.
#define QUENVO_NAMED_AS(reference, spelling) (::ui::NamedElement{reference, spelling})

struct Place {
    std::int32_t left, top, width, height;
};

// Every control of the program: visible, enabled, tab order 0, a tab stop when it is of a kind
// that takes the focus (edit boxes and buttons).
inline ControlDefinition control(NamedElement element, Place place,
                                 std::variant<EditBoxSettings, ButtonSettings, LabelSettings, PictureBoxSettings> settings,
                                 EventTable events = {}) {
    const bool takesFocus = std::holds_alternative<EditBoxSettings>(settings) || std::holds_alternative<ButtonSettings>(settings);
    return {.id = element.reference.element, .name = element.name, .left = place.left, .top = place.top,
            .width = place.width, .height = place.height, .settings = std::move(settings), .events = std::move(events),
            .visible = true, .enabled = true, .tabStop = takesFocus, .tabOrder = 0};
}

// A control a screen reader calls by a name of its own, since no caption on it says what it is.
inline ControlDefinition spokenAs(ControlDefinition control, const char* accessibleName) {
    control.accessibleName = accessibleName;
    return control;
}

}  // namespace ui
