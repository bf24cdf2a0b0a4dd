// One place where platform notifications become events: clicks, menu choices, activation and
// focus changes, keys, close requests, destroyed windows and posted requests.
#include "runtime/window_layer/routes.h"

#include "runtime/window_layer/event_request.h"
#include "runtime/window_layer/window_internals.h"

namespace {

// The element a handle stands for in its loaded window: 0 for the window itself.
ElementId elementOf(LoadedWindow& window, NativeHandle handle) {
    if (const LoadedControl* control = window.controlByHandle(handle)) return control->definition->id;
    return 0;
}

LoadedWindow* topLevel(NativeHandle handle) { return runtimeState().findTopLevel(handle); }

// The loaded window whose window or control takes the user's input: none while the window is
// disabled, which no click, menu choice, key or typing reaches.
LoadedWindow* takingInput(NativeHandle handle) {
    LoadedWindow* window = runtimeState().findByHandle(handle);
    return window && port().isEnabled(window->handle) ? window : nullptr;
}

struct ActivationEventGuard {
    ActivationEventGuard() { runtimeState().activationEventRunning = true; }
    ~ActivationEventGuard() { runtimeState().activationEventRunning = false; }
    ActivationEventGuard(const ActivationEventGuard&) = delete;
    ActivationEventGuard& operator=(const ActivationEventGuard&) = delete;
};

// A disabled window activated from outside hands the activation to the open modal window.
bool passActivationToModalWindow(LoadedWindow& window) {
    if (!window.firstActivationDone || window.parent || port().isEnabled(window.handle)) return false;
    for (LoadedWindow& candidate : runtimeState().loaded) {
        if (candidate.holdsModalState && !candidate.parent && port().isVisible(candidate.handle) &&
            port().isEnabled(candidate.handle)) {
            port().activateWindow(candidate.handle);
            return true;
        }
    }
    return false;
}

bool enterKey(LoadedWindow& window, NativeHandle target);
bool isSingleLineEditBox(const ControlDefinition& control);

class Routes final : public PortEvents {
public:
    void clicked(NativeHandle control) override {
        if (LoadedWindow* window = takingInput(control))
            fireEvent(window->id, elementOf(*window, control), Event::clicked);
    }

    void menuCommand(NativeHandle handle, std::int32_t position) override {
        LoadedWindow* window = topLevel(handle);
        if (window == nullptr || !takingInput(handle)) return;
        const auto& menu = window->definition->menu;
        if (position < 0 || static_cast<std::size_t>(position) >= menu.size()) return;  // names no item
        fireEvent(window->id, menu[static_cast<std::size_t>(position)].id, Event::clicked);
    }

    void activationChanged(NativeHandle handle, bool active) override {
        RuntimeState& s = runtimeState();
        if (s.activationEventRunning) return;
        LoadedWindow* window = topLevel(handle);
        if (window == nullptr) return;
        if (active && passActivationToModalWindow(*window)) return;
        const WindowId id = window->id;
        const std::uint64_t instance = window->instance;
        port().repaint(handle);
        if (!(window = s.find(id, instance))) return;
        if (active && !window->firstActivationDone) {
            window->firstActivationDone = true;
            fireEvent(id, 0, Event::firstActivation);
            if (!(window = s.find(id, instance))) return;
        }
        {
            ActivationEventGuard running;
            fireEvent(id, 0, active ? Event::activation : Event::deactivation);
        }
        if (!active && (window = s.find(id, instance))) {
            if (const LoadedControl* focused = window->controlByHandle(port().focus()))
                window->rememberedFocus = focused->definition->id;
        }
    }

    // A window that gets the focus itself raises got-focus and hands the focus on; a control
    // raises it on its own element.
    void gotFocus(NativeHandle handle) override {
        LoadedWindow* window = runtimeState().findByHandle(handle);
        if (window == nullptr) return;
        if (window->handle == handle)
            handOnFocus(*window);
        else
            fireEvent(window->id, elementOf(*window, handle), Event::gotFocus);
    }

    void lostFocus(NativeHandle handle) override {
        if (LoadedWindow* window = runtimeState().findByHandle(handle))
            fireEvent(window->id, elementOf(*window, handle), Event::lostFocus);
    }

    void contentChanged(NativeHandle control) override {
        if (LoadedWindow* window = takingInput(control))
            fireEvent(window->id, elementOf(*window, control), 0);
    }

    bool keyPressed(NativeHandle target, KeyStroke stroke) override {
        LoadedWindow* window = runtimeState().findByHandle(target);
        if (window == nullptr) return false;
        if (!takingInput(target)) return true;  // kept from the window as a whole
        const bool plain = !stroke.ctrl && !stroke.alt;
        // Only an editable multi-line box claims a key for itself: Enter, for its line break.
        if (const LoadedControl* focused = window->controlByHandle(target); focused && stroke.key == Key::enter) {
            const auto* edit = std::get_if<EditBoxSettings>(&focused->definition->settings);
            if (edit && edit->multiLine && edit->input != InputMode::readOnly) return false;
        }
        switch (stroke.key) {
            case Key::tab:
                if (!plain) return false;
                moveFocusInTabOrder(*window, stroke.shift);
                return true;
            case Key::enter: {
                if (plain && !stroke.shift && enterKey(*window, target)) return true;
                // With or without Shift, Ctrl or Alt: a single-line edit box outside a dialog
                // beeps at an Enter that reaches it, so there it is kept back.
                const LoadedControl* focused = window->controlByHandle(target);
                return focused && isSingleLineEditBox(*focused->definition);
            }
            case Key::escape:
                if (!plain || stroke.shift || !window->definition->settings.escCloses) return false;
                // A held Esc repeats its press: it closes one window, and a new press the next.
                if (!stroke.repeat) requestClose(*window);
                return true;
            case Key::other: return false;
        }
        return false;
    }

    void closeRequested(NativeHandle handle) override {
        if (LoadedWindow* window = topLevel(handle)) requestClose(*window);
    }

    void destroyed(NativeHandle handle) override {
        runtimeState().reportedGeometry.erase(handle);
        if (LoadedWindow* window = topLevel(handle)) windowDestroyed(*window);
    }

    void placed(NativeHandle handle, WindowGeometry where) override { runtimeState().reportedGeometry[handle] = where; }

    // The last place and size reported count, the window's own or not yet the runtime's: a window
    // being made is measured from where it ends up.
    void moved(NativeHandle handle, WindowGeometry where) override {
        WindowGeometry& last = runtimeState().reportedGeometry[handle];
        if (where.left == last.left && where.top == last.top) return;
        last.left = where.left;
        last.top = where.top;
        if (LoadedWindow* window = topLevel(handle)) fireEvent(window->id, 0, Event::moved);
    }

    void resized(NativeHandle handle, WindowGeometry where) override {
        WindowGeometry& last = runtimeState().reportedGeometry[handle];
        if (where.clientWidth == last.clientWidth && where.clientHeight == last.clientHeight) return;
        last.clientWidth = where.clientWidth;
        last.clientHeight = where.clientHeight;
        if (LoadedWindow* window = topLevel(handle)) fireEvent(window->id, 0, Event::resized);
    }

    void posted(NativeHandle handle, std::uintptr_t payload) override {
        if (payload != destroyRequestMessage) return;
        if (LoadedWindow* window = topLevel(handle)) carryOutDestroyRequest(*window);
    }
};

bool isEnabledDefaultButton(const ControlDefinition& control) {
    const auto* button = std::get_if<ButtonSettings>(&control.settings);
    return button && button->defaultButton && control.enabled;
}

bool isSingleLineEditBox(const ControlDefinition& control) {
    const auto* edit = std::get_if<EditBoxSettings>(&control.settings);
    return edit && !edit->multiLine;
}

// Enter: the focused default button, else the next control where Enter moves the focus, else the
// default button created last; false with none of them.
bool enterKey(LoadedWindow& window, NativeHandle target) {
    if (const LoadedControl* focused = window.controlByHandle(target); focused && isEnabledDefaultButton(*focused->definition)) {
        fireEvent(window.id, focused->definition->id, Event::clicked);
        return true;
    }
    if (window.definition->settings.enterMovesFocus) {
        moveFocusInTabOrder(window, false);
        return true;
    }
    for (auto control = window.controls.rbegin(); control != window.controls.rend(); ++control) {
        if (isEnabledDefaultButton(*control->definition)) {
            fireEvent(window.id, control->definition->id, Event::clicked);
            return true;
        }
    }
    return false;
}

}  // namespace

PortEvents& runtimeRoutes() {
    static Routes routes;
    return routes;
}
