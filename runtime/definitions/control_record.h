// What a window system needs to make a control, decided once from its definition: every port
// creates from the record alone and decides nothing the runtime can. All texts GBK.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    ControlKind kind = ControlKind::label;
    ElementId id = 0;
    std::string name;  // e.g. 编辑框1, for the logs of tests
    std::int32_t left = 0, top = 0, width = 0, height = 0;  // in the window's client area
    bool visible = true, enabled = true;
    bool takesFocus = false;  // by a click: edit boxes and buttons; labels and pictures never
    bool tabStop = false;     // by Tab as well
    std::string text;         // an edit box's first text, a button's or a label's caption

    HorizontalAlignment horizontal = HorizontalAlignment::left;
    // A button's as defined; a label's as defined on one line, but from the top when it wraps
    // its words.
    VerticalAlignment vertical = VerticalAlignment::top;
    bool wordWrap = false;  // labels

    // Edit boxes.
    bool multiLine = false, scrollBars = false;
    bool hideSelection = true;  // while the box has no focus
    InputMode input = InputMode::normal;
    std::int32_t maxLength = 0;  // 0: no limit
    std::int32_t selectionStart = 0, selectionLength = 0;  // the first selection, in GBK bytes
    bool digitsKeyboard = false;  // an on-screen keyboard opens on its digits

    bool sunkenEdge = false;
    Colour textColour{0, 0, 0};
    DefaultableColour background;  // absent: the dialog face, as behind a button
    std::vector<Colour> gradient;  // a label's, top to bottom; empty for none
    bool dropShadow = false;       // a label's text first in black, 2 pixels right and down
    std::optional<Font> font;      // none: the window system's own GUI font
    PictureRecord picture;         // picture boxes
    std::string accessibleName;    // see accessibleControlName
};

// Whether controls of the kind take the keyboard focus at all.
bool kindTakesFocus(ControlKind kind);

ControlRecord controlRecord(const ControlDefinition& control);
