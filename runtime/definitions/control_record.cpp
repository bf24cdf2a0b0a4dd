/*
 * Flattens a ControlDefinition into one ControlRecord: first the fields common to all kinds, then
 * those of the one settings alternative the variant holds. Whatever a kind has no setting for
 * keeps the record's default. Texts become owned strings, but picture bytes and font faces still
 * point at the definition's data, which must outlive the record.
 */
#include "runtime/definitions/control_record.h"

#include <algorithm>

#include "runtime/definitions/accessible_names.h"

bool kindTakesFocus(ControlKind kind) { return kind == ControlKind::editBox || kind == ControlKind::button; }

// With either half missing both come back empty, so testing the bytes or the mode alone is enough:
// a picture with mode none loses its bytes and its animate flag too.
PictureRecord pictureRecord(Picture picture, PictureMode mode, bool animate) {
    if (picture.bytes.empty() || mode == PictureMode::none) return {};
    return {picture, mode, animate};
}

namespace {
// Building a std::string from a null pointer is undefined, so null becomes empty text.
std::string textOf(const char* gbk) { return gbk ? gbk : ""; }
}  // namespace

ControlRecord controlRecord(const ControlDefinition& control) {
    ControlRecord record;
    record.kind = control.kind();
    record.id = control.id;
    record.name = textOf(control.name);
    record.left = control.left;
    record.top = control.top;
    record.width = control.width;
    record.height = control.height;
    record.visible = control.visible;
    record.enabled = control.enabled;
    record.takesFocus = kindTakesFocus(record.kind);
    // A definition's tabStop defaults to true even for labels, hence the test of the kind. Visible
    // and enabled play no part here.
    record.tabStop = record.takesFocus && control.tabStop;
    record.accessibleName = accessibleControlName(control);
    if (const auto* edit = std::get_if<EditBoxSettings>(&control.settings)) {
        record.text = textOf(edit->content);
        record.horizontal = edit->alignment;
        record.multiLine = edit->multiLine;
        record.scrollBars = edit->scrollBars;
        record.hideSelection = edit->hideSelection;
        record.input = edit->input;
        // A negative limit turns into 0, no limit: -5 gives 0, 20 stays 20.
        record.maxLength = std::max(edit->maxLength, 0);
        record.selectionStart = edit->selectionStart;
        record.selectionLength = edit->selectionLength;
        record.digitsKeyboard = edit->digitsKeyboard;
        record.sunkenEdge = edit->border == ControlEdge::sunken;
        record.textColour = edit->textColour;
        // Always set for an edit box, whose own background is a plain Colour.
        record.background = edit->background;
        record.font = edit->font;
    } else if (const auto* button = std::get_if<ButtonSettings>(&control.settings)) {
        record.text = textOf(button->caption);
        record.horizontal = button->horizontal;
        record.vertical = button->vertical;
        record.font = button->font;
    } else if (const auto* label = std::get_if<LabelSettings>(&control.settings)) {
        record.text = textOf(label->caption);
        record.horizontal = label->horizontal;
        record.vertical = label->wordWrap ? VerticalAlignment::top : label->vertical;
        record.wordWrap = label->wordWrap;
        record.sunkenEdge = label->border == ControlEdge::sunken;
        record.textColour = label->textColour;
        record.background = label->background;
        record.gradient = label->gradient;
        record.dropShadow = label->dropShadow;
        record.font = label->font;
    } else if (const auto* box = std::get_if<PictureBoxSettings>(&control.settings)) {
        record.sunkenEdge = box->border == ControlEdge::sunken;
        record.background = box->background;
        record.picture = pictureRecord(box->picture, box->mode, box->animate);
    }
    return record;
}
