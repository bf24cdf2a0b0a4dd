// The focus rule and Tab: a window that receives the focus hands it to the control it remembers,
// else to the first tab stop; Tab and Shift+Tab walk the tab order.
#include "runtime/window_layer/event_request.h"
#include "runtime/definitions/layout.h"
#include "runtime/window_layer/window_internals.h"

void handOnFocus(LoadedWindow& window) {
    RuntimeState& s = runtimeState();
    const WindowId id = window.id;
    const std::uint64_t instance = window.instance;
    fireEvent(id, 0, Event::gotFocus);
    LoadedWindow* w = s.find(id, instance);
    if (w == nullptr) return;
    if (w->rememberedFocus) {
        LoadedControl* remembered = w->control(*w->rememberedFocus);
        w->rememberedFocus.reset();
        if (remembered && remembered->handle != 0) {
            port().setFocus(remembered->handle);
            return;
        }
    }
    if (const auto first = firstFocus(*w->definition)) {
        if (LoadedControl* control = w->control(*first); control && control->handle != 0) port().setFocus(control->handle);
    }
}

void moveFocusInTabOrder(LoadedWindow& window, bool backwards) {
    const LoadedControl* focused = window.controlByHandle(port().focus());
    const std::optional<ElementId> current = focused ? std::optional(focused->definition->id) : std::nullopt;
    const auto next = nextTabStop(*window.definition, current, backwards ? TabDirection::backward : TabDirection::forward);
    if (!next) return;
    if (LoadedControl* control = window.control(*next); control && control->handle != 0) port().setFocus(control->handle);
}
