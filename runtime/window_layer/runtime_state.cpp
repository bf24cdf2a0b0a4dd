/*
 * Looks up definitions, loaded windows and their controls by id or by platform handle, and holds
 * the single state object they belong to. Each search walks its container in order and gives null
 * when nothing matches.
 */
#include "runtime/window_layer/runtime_state.h"

LoadedControl* LoadedWindow::control(ElementId element) {
    for (LoadedControl& c : controls)
        if (c.definition->id == element) return &c;
    return nullptr;
}

LoadedControl* LoadedWindow::controlByHandle(NativeHandle h) {
    for (LoadedControl& c : controls)
        if (c.handle == h) return &c;
    return nullptr;
}

const WindowDefinition* RuntimeState::definition(WindowId window) const {
    for (const WindowDefinition& d : definitions)
        if (d.id == window) return &d;
    return nullptr;
}

LoadedWindow* RuntimeState::find(WindowId window) {
    for (LoadedWindow& w : loaded)
        if (w.id == window) return &w;
    return nullptr;
}

// After a window is closed and loaded again the id matches but the instance doesn't, so a caller
// holding the old pair gets null.
LoadedWindow* RuntimeState::find(WindowId window, std::uint64_t instance) {
    LoadedWindow* w = find(window);
    return w && w->instance == instance ? w : nullptr;
}

LoadedWindow* RuntimeState::findByHandle(NativeHandle h) {
    // Handle 0 marks a control without a platform window; searching for it would match such a
    // record.
    if (h == 0) return nullptr;
    for (LoadedWindow& w : loaded)
        if (w.handle == h || w.controlByHandle(h)) return &w;
    return nullptr;
}

LoadedWindow* RuntimeState::findTopLevel(NativeHandle h) {
    LoadedWindow* window = findByHandle(h);
    return window && window->handle == h ? window : nullptr;
}

void RuntimeState::forget(const LoadedWindow* window) {
    // Compares addresses, so exactly this record goes; pointers to it dangle afterwards.
    loaded.remove_if([window](const LoadedWindow& w) { return &w == window; });
}

RuntimeState& runtimeState() {
    static RuntimeState state;
    if (state.port == nullptr) state.port = &platformPort();
    return state;
}
