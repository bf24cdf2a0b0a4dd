// The window definitions kept in the program, built on first use: a function-local static cannot
// be read before it is made, whatever the order of static initialisation.
#include <vector>

#include "runtime/definitions/definitions.h"
#include "ui/window_parts.h"

std::span<const WindowDefinition> programWindowDefinitions() {
    static const std::vector<WindowDefinition> definitions{
        ui::mainWindowDefinition(),
        ui::correctWindowDefinition(),
        ui::wrongWindowDefinition(),
        ui::aboutWindowDefinition(),
    };
    return definitions;
}
