/*
 * Derives the names and window roles from the definitions. Text passes through spokenText, so line
 * breaks and runs of blanks become single spaces. A window without a title counts as a dialog and
 * takes its first label's name.
 */
#include "runtime/definitions/accessible_names.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* caption(const ControlDefinition& control) {
    if (const auto* label = std::get_if<LabelSettings>(&control.settings)) return label->caption;
    if (const auto* button = std::get_if<ButtonSettings>(&control.settings)) return button->caption;
    return nullptr;
}

}  // namespace

std::string spokenText(std::string_view text) {
    std::string spoken;
    bool blankPending = false;
    for (const char c : text) {
        if (isBlank(c)) {
            // Leading blanks leave this false and trailing ones are never written out, so " a \r\n
            // b " gives "a b".
            blankPending = !spoken.empty();
            continue;
        }
        if (blankPending) spoken += ' ';
        blankPending = false;
        spoken += c;
    }
    return spoken;
}

AccessibleWindow accessibleWindow(const WindowDefinition& window) {
    // A null title must become "" first, since a string_view cannot be built from null.
    std::string title = spokenText(window.settings.title ? window.settings.title : "");
    if (!title.empty()) return {WindowRole::frame, std::move(title)};
    for (const ControlDefinition& control : window.controls)
        if (control.kind() == ControlKind::label) return {WindowRole::dialog, accessibleControlName(control)};
    return {WindowRole::dialog, {}};
}

std::string accessibleControlName(const ControlDefinition& control) {
    // An explicit name wins over the caption; null and "" both fall through to it.
    if (control.accessibleName && *control.accessibleName) return spokenText(control.accessibleName);
    const char* text = caption(control);
    return text ? spokenText(text) : std::string{};
}
