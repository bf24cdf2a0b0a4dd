// A window's menu as window systems build it. The definitions list the items in order with their
// levels; a window system wants a tree: level 0 items on the menu bar, each deeper item in the
// pop-up of the item before it at the level above.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/definitions/definitions.h"

struct MenuNode {
    const char* caption = "";   // GBK
    std::int32_t command = -1;  // a command's position among all items; -1 for a pop-up
    bool enabled = true, checked = false;
    std::vector<MenuNode> items;  // a pop-up's
};

// An item followed by deeper ones is a pop-up, the others are commands. A hidden item is left out
// with everything below it.
std::vector<MenuNode> menuTree(std::span<const MenuItemDefinition> items);
