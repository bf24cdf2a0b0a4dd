#include "runtime/definitions/control_record.h"

#include "runtime/definitions/accessible_names.h"

bool kindTakesFocus(ControlKind kind) { return kind == ControlKind::editBox || kind == ControlKind::button; }

PictureRecord pictureRecord(Picture picture, PictureMode mode, bool animate) {
    if (picture.bytes.empty() || mode == PictureMode::none) return {};
    return {picture, mode, animate};
}

ControlRecord controlRecord(const ControlDefinition& control) {
    ControlRecord record{&control, kindTakesFocus(control.kind()), VerticalAlignment::top, std::nullopt, {},
                         accessibleControlName(control)};
    if (const auto* edit = std::get_if<EditBoxSettings>(&control.settings)) record.font = edit->font;
    if (const auto* button = std::get_if<ButtonSettings>(&control.settings)) {
        record.vertical = button->vertical;
        record.font = button->font;
    }
    if (const auto* label = std::get_if<LabelSettings>(&control.settings)) {
        record.vertical = label->wordWrap ? VerticalAlignment::top : label->vertical;
        record.font = label->font;
    }
    if (const auto* box = std::get_if<PictureBoxSettings>(&control.settings))
        record.picture = pictureRecord(box->picture, box->mode, box->animate);
    return record;
}
