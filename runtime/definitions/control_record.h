// What a window system needs to make a control, decided once from its definition: every port
// creates from the record and decides nothing the runtime can.
#pragma once

#include <optional>
#include <string>

#include "runtime/definitions/definitions.h"

// A picture and how it fills its place; an empty picture when there is none to show.
struct PictureRecord {
    Picture picture;
    PictureMode mode = PictureMode::none;
    bool animate = false;
};

// A picture shows only with a mode, and a mode only with a picture.
PictureRecord pictureRecord(Picture picture, PictureMode mode, bool animate);

struct ControlRecord {
    const ControlDefinition* definition = nullptr;
    bool takesFocus = false;  // by a click and by Tab: edit boxes and buttons; labels and pictures never
    // Where the text stands in the control's height: a button's as defined; a label's as defined
    // on one line, but from the top when it wraps its words.
    VerticalAlignment vertical = VerticalAlignment::top;
    std::optional<Font> font;  // none: the window system's own GUI font
    PictureRecord picture;     // picture boxes
    std::string accessibleName;  // GBK, see accessibleControlName
};

// Whether controls of the kind take the keyboard focus at all.
bool kindTakesFocus(ControlKind kind);

ControlRecord controlRecord(const ControlDefinition& control);
