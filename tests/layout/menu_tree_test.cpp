// The menu tree window systems build from the definitions' levelled items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/definitions/menu_tree.h"

namespace {

// A tree as text: commands as caption:number, pop-ups as caption{...}; - marks a greyed item and
// + a checked one.
std::string describe(const std::vector<MenuNode>& nodes) {
    std::string text;
    for (const MenuNode& node : nodes) {
        if (!text.empty()) text += ' ';
        text += std::string(node.enabled ? "" : "-") + (node.checked ? "+" : "") + node.caption;
        text += node.command < 0 ? "{" + describe(node.items) + "}" : ":" + std::to_string(node.command);
    }
    return text;
}

MenuItemDefinition item(const char* caption, int level, bool visible = true, bool enabled = true, bool checked = false) {
    return {0, caption, level, nullptr, enabled, visible, checked};
}

TEST(MenuTree, FromLevelledItems) {
    struct Case {
        const char* name;
        std::vector<MenuItemDefinition> items;
        const char* tree;
    } cases[] = {
        {"no menu", {}, ""},
        {"a pop-up on the bar, as the program's", {item("About", 0), item("Notes", 1)}, "About{Notes:1}"},
        {"commands on the bar", {item("A", 0), item("B", 0)}, "A:0 B:1"},
        {"three levels, commands numbered by position among all items",
         {item("File", 0), item("Recent", 1), item("a", 2), item("b", 2), item("Exit", 1), item("Help", 0)},
         "File{Recent{a:2 b:3} Exit:4} Help:5"},
        {"a hidden pop-up goes with its items", {item("File", 0, false), item("New", 1), item("Help", 0)}, "Help:2"},
        {"a hidden command goes alone", {item("File", 0), item("New", 1, false), item("Open", 1)}, "File{Open:2}"},
        {"greyed and checked items", {item("Edit", 0, true, false), item("Wrap", 1, true, true, true)}, "-Edit{+Wrap:1}"},
        {"a pop-up's last item followed by a level-0 one", {item("A", 0), item("x", 1), item("B", 0), item("y", 1)},
         "A{x:1} B{y:3}"},
        // Refused by the definitions check; the tree is made all the same.
        {"a skipped level", {item("A", 0), item("deep", 2), item("B", 0)}, "A{} B:2"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(menuTree(c.items)), c.tree) << c.name;
}

}  // namespace
