// fireEvent: from an event to the routine its window definition binds to it.
#include <algorithm>

#include "runtime/window_layer/event_request.h"
#include "runtime/window_layer/runtime_error.h"
#include "runtime/window_layer/runtime_state.h"

namespace {

Routine boundRoutine(const EventTable& table, std::int32_t event) {
    for (const EventBinding& binding : table)
        if (binding.event == event) return binding.routine;
    return nullptr;
}

}  // namespace

bool fireEvent(EventRequest& request) {
    RuntimeState& s = runtimeState();
    if (s.eventSuppression > 0) return false;
    const WindowDefinition* window = s.definition(request.window);
    if (window == nullptr) reportRuntimeError("找不到产生事件的窗口", 0);

    Routine routine = nullptr;
    if (request.element == 0 || request.element == window->ownElement) {
        routine = boundRoutine(window->events, request.event);
    } else if (auto control = std::find_if(window->controls.begin(), window->controls.end(),
                                           [&](const ControlDefinition& c) { return c.id == request.element; });
               control != window->controls.end()) {
        routine = boundRoutine(control->events, request.event);
    } else if (auto item = std::find_if(window->menu.begin(), window->menu.end(),
                                        [&](const MenuItemDefinition& m) { return m.id == request.element; });
               item != window->menu.end()) {
        routine = item->routine;  // a menu item has one routine, whatever the event
    } else {
        reportRuntimeError("找不到产生事件的窗口元素", 0);
    }
    // Every kind of element here raises events, so none is invalid.
    if (routine == nullptr) return false;
    routine();  // may run nested event loops; routines of this program deliver no answer
    return true;
}
