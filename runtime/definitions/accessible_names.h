// What a screen reader is told a window or control is, decided once from the definitions so that
// every port names things alike. All texts GBK.
#pragma once

#include <string>
#include <string_view>

#include "runtime/definitions/definitions.h"

enum class WindowRole { frame, dialog };

struct AccessibleWindow {
    WindowRole role = WindowRole::frame;
    std::string name;
};

// A caption as it is spoken: one line, every run of blanks and line breaks one space, none at the
// ends. Bytewise is safe in GBK: no second byte of a character is a blank or a line break.
std::string spokenText(std::string_view text);

// A window with a title is a frame called by its title; one without is a dialog called by what
// its first label says, the message a person reads first.
AccessibleWindow accessibleWindow(const WindowDefinition& window);

// The definition's accessible name, else what the label or button says; empty when neither.
std::string accessibleControlName(const ControlDefinition& control);
