#include "runtime/definitions/menu_tree.h"

std::vector<MenuNode> menuTree(std::span<const MenuItemDefinition> items) {
    std::vector<MenuNode> bar;
    // Where each level's items go: the bar, then the pop-up last added at each level; null below
    // a hidden item. An entry only ever points into the last node of the one before it, and is
    // dropped before anything is added there again.
    std::vector<std::vector<MenuNode>*> open{&bar};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemDefinition& item = items[i];
        // A level with no parent: the definitions check refuses such menus before any window loads.
        if (item.level < 0 || static_cast<std::size_t>(item.level) >= open.size()) continue;
        open.resize(static_cast<std::size_t>(item.level) + 1);
        std::vector<MenuNode>* into = open.back();
        const bool popup = i + 1 < items.size() && items[i + 1].level > item.level;
        std::vector<MenuNode>* below = nullptr;
        if (into && item.visible) {
            into->push_back({item.caption ? item.caption : "", popup ? -1 : static_cast<std::int32_t>(i), item.enabled,
                             item.checked, {}});
            below = &into->back().items;
        }
        if (popup) open.push_back(below);
    }
    return bar;
}
