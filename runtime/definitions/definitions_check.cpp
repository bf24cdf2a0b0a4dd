/*
 * Judges a whole set of definitions and stops at the first fault, keeping fresh sets for each
 * window so that element identifiers and control names may recur in different windows.
 */
#include "runtime/definitions/definitions_check.h"

#include <set>
#include <string_view>

namespace {

bool windowIsSound(const WindowDefinition& window) {
    if (window.id == 0 || window.ownElement == 0 || window.name == nullptr) return false;
    if (window.settings.width < 0 || window.settings.height < 0) return false;
    // Controls and menu items share this set, so an item reusing a control's identifier is
    // refused.
    std::set<ElementId> elements{window.ownElement};
    std::set<std::string_view> names;
    for (const ControlDefinition& control : window.controls) {
        if (control.id == 0 || !elements.insert(control.id).second) return false;
        if (control.name == nullptr || !names.insert(control.name).second) return false;
        if (control.width < 0 || control.height < 0) return false;
    }
    // Starting at -1 limits the first item to level 0; after level 1, levels 0 to 2 pass and 3
    // fails.
    std::int32_t previousLevel = -1;
    for (const MenuItemDefinition& item : window.menu) {
        if (item.id == 0 || !elements.insert(item.id).second || item.caption == nullptr) return false;
        if (item.level < 0 || item.level > previousLevel + 1) return false;
        previousLevel = item.level;
    }
    return true;
}

}  // namespace

bool definitionsAreSound(std::span<const WindowDefinition> definitions) {
    if (definitions.empty()) return false;
    std::set<WindowId> windows;
    for (const WindowDefinition& window : definitions)
        if (!windows.insert(window.id).second || !windowIsSound(window)) return false;
    return true;
}
