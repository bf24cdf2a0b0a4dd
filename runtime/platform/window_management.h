// Win32's window management, for the ports whose window system does not manage windows the Win32
// way: the z-order, the active window, the keyboard focus, owned windows destroyed first, the
// activation handed on when the active window goes, the foreground rule, and no input to disabled
// windows. The port tells it what it creates, shows, enables and destroys, and asks it what to do;
// it reports activation and focus changes to the runtime in Win32's order: the old window's
// deactivation, then the focus to the new window itself, then the new window's activation.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "runtime/platform/port.h"

class WindowManagement {
public:
    void setSink(PortEvents* sink) { sink_ = sink; }
    // Called as the focus moves to a window or control, before anyone hears of it.
    void onFocusMoving(std::function<void(NativeHandle)> hook) { focusMoving_ = std::move(hook); }

    // What exists. A window comes hidden and enabled, at the back of the z-order.
    void addWindow(NativeHandle window, NativeHandle owner);
    // Another program's window: on screen, enabled, never the program's to activate.
    void addForeignWindow(NativeHandle window);
    void addControl(NativeHandle control, NativeHandle window, bool enabled);
    void setVisible(NativeHandle window, bool visible);
    void setEnabled(NativeHandle handle, bool enabled);
    // The window and its controls, or a control on its own, are gone: out of the z-order, no
    // longer active or focused, and nobody hears of it.
    void forget(NativeHandle window);

    bool knows(NativeHandle handle) const { return entries_.count(handle) != 0; }
    bool isVisible(NativeHandle handle) const;
    bool isEnabled(NativeHandle handle) const;
    NativeHandle topLevelOf(NativeHandle handle) const;  // a control's window, a window itself; 0 if unknown
    NativeHandle active() const { return active_; }
    NativeHandle focus() const { return focus_; }
    const std::vector<NativeHandle>& zOrder() const { return zOrder_; }  // top-level windows, front first
    // The top-level windows the window owns, which go before it does.
    std::vector<NativeHandle> ownedWindows(NativeHandle window) const;

    // The user's input reaches a window or a control only while it and its window are enabled.
    bool takesInput(NativeHandle target) const;

    // The foreground rule: while another program is in front, the program cannot activate its own
    // windows; only the user brings it back. A window manager may refuse the program's activations
    // for good (focus-stealing prevention).
    bool programMayActivate() const { return !anotherProgramInFront_ && !refuseActivations_; }
    void refuseActivations() { refuseActivations_ = true; }
    // The user went to another program: its window comes to the front, active.
    void anotherProgramToFront(NativeHandle foreign);

    // The activation moves to the window, which comes to the front; 0: to no window of the program.
    void activate(NativeHandle window);
    // The focus moves within the active window (or leaves the program, for 0).
    void moveFocus(NativeHandle handle);
    // The program asks for the focus: a window not active is activated first, if the program may.
    void requestFocus(NativeHandle handle);

    // The frontmost window other than that one that is on screen and enabled, the program's or
    // another program's; 0 if none.
    NativeHandle frontmostOther(NativeHandle except) const;
    bool isForeign(NativeHandle handle) const;
    // The active window goes: the frontmost other window on screen and enabled is activated by
    // tryActivate (the port's way, which may be refused); another program's window in front takes
    // the activation from the program, and with none the program has no active window.
    void handOnActivation(NativeHandle going, const std::function<void(NativeHandle)>& tryActivate);

    // A window's end in Win32's order: the windows it owns go first (destroyOwned, the port's own
    // destroy), then it disappears from the screen (hide), the activation is handed on if it had
    // it, the runtime hears that it is destroyed, and it is forgotten. False when the runtime,
    // hearing of the activation change, destroyed it already: the port has nothing left to do.
    bool destroy(NativeHandle window, const std::function<void(NativeHandle)>& destroyOwned,
                 const std::function<void()>& hide, const std::function<void(NativeHandle)>& tryActivate);

    // Where a key pressed in the window goes: the control with the focus when it is the window's,
    // else the window itself.
    NativeHandle keyTarget(NativeHandle window) const {
        return focus_ != 0 && topLevelOf(focus_) == window ? focus_ : window;
    }

private:
    struct Entry {
        NativeHandle window = 0;  // the top-level window; itself for a window
        NativeHandle owner = 0;
        bool visible = false, enabled = true, foreign = false;
    };
    const Entry* entry(NativeHandle handle) const;

    PortEvents* sink_ = nullptr;
    std::function<void(NativeHandle)> focusMoving_;
    std::map<NativeHandle, Entry> entries_;
    std::vector<NativeHandle> zOrder_;
    NativeHandle active_ = 0, focus_ = 0;
    bool anotherProgramInFront_ = false;
    bool refuseActivations_ = false;
};
