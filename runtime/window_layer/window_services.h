// The five services through which the drill reaches windows and controls. A reference to a window
// or control that is not there ends the program through the fatal report; only loadWindow reports
// failure by its result.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "runtime/values/text.h"
#include "runtime/definitions/references.h"

// Builds the window afresh from its definition and shows it. A modal load disables the program's
// other windows and returns only once the window has been destroyed. True also when the window
// was loaded already (it is then only brought to the front); false for an unknown window, a parent
// that is not loaded, or a failed creation.
bool loadWindow(WindowId window, std::optional<WindowId> parent = std::nullopt, bool modal = false);

// Asks for the window to be destroyed once the calling routine has returned, or at once.
void destroyWindow(ElementRef target, std::optional<bool> immediately = std::nullopt);

// The control properties the program uses. Positions and lengths count bytes of GBK text.
enum class PropertyCode : std::int32_t {
    content = 8,           // Text: the box's text
    selectionStart = 24,   // -1 writes the end of the text, with nothing selected
    selectionLength = 25,  // -1 writes the whole text selected
};

// A read gives a Text for content (a new owned text, absent when the box is empty) and a number
// for the selection properties.
using PropertyValue = std::variant<std::int32_t, Text>;
PropertyValue readControlProperty(ElementRef control, PropertyCode code, std::int32_t elementIndex = -1);

// The value is copied; an absent Text writes the empty text.
void writeControlProperty(ElementRef control, PropertyCode code, std::int32_t elementIndex, const Text& value);
void writeControlProperty(ElementRef control, PropertyCode code, std::int32_t elementIndex, std::int32_t value);

void setFocus(ElementRef control);
