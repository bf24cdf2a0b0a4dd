#include "runtime/definitions/control_record.h"

bool kindTakesFocus(ControlKind kind) { return kind == ControlKind::editBox || kind == ControlKind::button; }

ControlRecord controlRecord(const ControlDefinition& control) {
    ControlRecord record{&control, kindTakesFocus(control.kind()), VerticalAlignment::top};
    if (const auto* button = std::get_if<ButtonSettings>(&control.settings)) record.vertical = button->vertical;
    if (const auto* label = std::get_if<LabelSettings>(&control.settings))
        record.vertical = label->wordWrap ? VerticalAlignment::top : label->vertical;
    return record;
}
