// loadWindow: builds a window afresh from its definition, shows it, and for a modal load keeps the
// other windows disabled and waits in a nested event loop until the window is gone.
#include "runtime/window_layer/event_loop.h"
#include "runtime/window_layer/event_request.h"
#include "runtime/definitions/layout.h"
#include "runtime/window_layer/window_creation.h"
#include "runtime/window_layer/window_internals.h"
#include "runtime/window_layer/window_services.h"

namespace {

struct SuspendedEvents {
    SuspendedEvents() { ++runtimeState().eventSuppression; }
    ~SuspendedEvents() { --runtimeState().eventSuppression; }
    SuspendedEvents(const SuspendedEvents&) = delete;
    SuspendedEvents& operator=(const SuspendedEvents&) = delete;
};

// Creates the platform window and its controls; null when the platform refuses either.
LoadedWindow* create(const WindowDefinition& definition, std::optional<WindowId> parent, NativeHandle owner) {
    RuntimeState& s = runtimeState();
    Port::WindowCreation creation = windowCreation(definition, owner);
    if (creation.centred) {
        const ScreenSize screen = port().screenSize();
        const ScreenPoint place = centredOnScreen(creation.width, creation.height, screen.width, screen.height);
        creation.left = place.x;
        creation.top = place.y;
    }
    const NativeHandle handle = port().createWindow(creation);
    if (handle == 0) return nullptr;
    LoadedWindow& window = s.loaded.emplace_back();
    window.id = definition.id;
    window.instance = ++s.loadCount;
    window.definition = &definition;
    window.handle = handle;
    window.parent = parent;
    for (const ControlDefinition& control : definition.controls) {
        const NativeHandle controlHandle = port().createControl(handle, controlRecord(control));
        if (controlHandle == 0) {
            port().destroyWindow(handle);
            s.forget(&window);
            return nullptr;
        }
        Selection initial;
        if (const auto* edit = std::get_if<EditBoxSettings>(&control.settings))
            initial = {edit->selectionStart, edit->selectionLength};
        window.controls.push_back({&control, controlHandle, initial});
    }
    return &window;
}

ShowCommand showCommandFor(const WindowSettings& settings) {
    // Maximizing needs a sizing border, which no window kind here has.
    return settings.position == PositionRule::minimized ? ShowCommand::showMinimized : ShowCommand::show;
}

}  // namespace

bool loadWindow(WindowId window, std::optional<WindowId> parent, bool modal) {
    RuntimeState& s = runtimeState();
    NativeHandle parentHandle = 0;
    if (parent) {
        LoadedWindow* p = s.find(*parent);
        if (p == nullptr || !port().windowExists(p->handle)) return false;
        parentHandle = p->handle;
    }
    const WindowDefinition* definition = s.definition(window);
    if (definition == nullptr) return false;

    if (LoadedWindow* existing = s.find(window)) {
        if (!existing->destroyRequested) {
            // Only brought to the front: no second instance, no events, no wait.
            if (port().isMinimized(existing->handle))
                port().showWindow(existing->handle, ShowCommand::restore);
            else
                port().activateWindow(existing->handle);
            return true;
        }
        carryOutDestroyRequest(*existing);
    }

    if (modal) {
        parent.reset();
        parentHandle = 0;
    } else if (parent && !port().windowExists(parentHandle)) {
        return false;
    }

    // Taken before the new window is shown, which activates it.
    LoadedWindow* activeBefore = modal ? s.findTopLevel(port().active()) : nullptr;
    const std::optional<std::pair<WindowId, std::uint64_t>> wasActive =
        activeBefore ? std::optional(std::pair(activeBefore->id, activeBefore->instance)) : std::nullopt;

    const NativeHandle owner = parentHandle != 0                                  ? parentHandle
                               : modal || !definition->settings.showInTaskbar ? s.hiddenOwnerWindow
                                                                                : 0;
    LoadedWindow* created;
    {
        SuspendedEvents suspended;
        created = create(*definition, parent, owner);
    }
    if (created == nullptr) return false;
    const std::uint64_t instance = created->instance;
    auto stillThere = [&] { return s.find(window, instance); };

    for (std::int32_t event : {Event::creation, Event::moved, Event::resized}) {
        if (!stillThere()) break;
        fireEvent(window, 0, event);
    }

    const bool visible = definition->settings.visible;
    if (LoadedWindow* w = stillThere(); w && visible) port().showWindow(w->handle, showCommandFor(definition->settings));

    if (!modal) return true;
    // A window that went during its own load holds nothing and is not waited for.
    LoadedWindow* w = stillThere();
    if (w == nullptr) return true;
    w->holdsModalState = true;
    w->activeBefore = wasActive;
    for (LoadedWindow& other : s.loaded) {
        if (&other == w || other.parent) continue;
        w->disabledWindows.emplace_back(other.handle, port().isEnabled(other.handle));
        port().enableWindow(other.handle, false);
    }
    if (visible) {
        const LoadedWindow* outer = s.modalWindow ? s.find(*s.modalWindow) : nullptr;
        const std::optional<std::pair<WindowId, std::uint64_t>> outerWait =
            outer ? std::optional(std::pair(outer->id, outer->instance)) : std::nullopt;
        s.modalWindow = window;
        runEventLoop(LoopForm::modal);
        // The outer wait goes on only while its window is there; one destroyed meanwhile has
        // nothing left to wait for, and its loop must see that.
        s.modalWindow.reset();
        if (outerWait && s.find(outerWait->first, outerWait->second)) s.modalWindow = outerWait->first;
    }
    return true;
}
