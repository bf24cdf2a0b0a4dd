/*
 * One log serves the whole process, so a scenario's entries would lead the next one's unless
 * resetWindows runs between them; the window definitions are likewise built once.
 */
#include "tests/conformance/windows.h"

#include <utility>
#include <vector>

namespace conformance {

Steps& log() {
    static Steps entries;
    return entries;
}

void resetWindows() {
    clearScripts();
    log().clear();
    setNote([](std::string entry) { log().push_back(std::move(entry)); });
}

}  // namespace conformance

std::span<const WindowDefinition> programWindowDefinitions() {
    static const std::vector<WindowDefinition> definitions = test_window_set::testWindowDefinitions();
    return definitions;
}
