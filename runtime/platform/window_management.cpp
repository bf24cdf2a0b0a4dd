// Win32's window management for the ports that imitate it.
#include "runtime/platform/window_management.h"

#include <algorithm>
#include <utility>

// Keeps one table entry per window or control and a front-first list of top-level windows, and
// works out from them who is active and who has the focus. The queries look handles up through one
// function, so an unknown handle, 0 included, reads as hidden, disabled and without a window.
// Changes of activation and focus store the new state first and notify afterwards. A notification
// may call back in here, so the code checks the state again after it before going on.
const WindowManagement::Entry* WindowManagement::entry(NativeHandle handle) const {
    auto found = entries_.find(handle);
    return found == entries_.end() ? nullptr : &found->second;
}

void WindowManagement::addWindow(NativeHandle window, NativeHandle owner) {
    // A window's entry names itself as its window and a control's names its parent; forget and
    // ownedWindows tell the two apart by this.
    entries_[window] = Entry{window, owner, false, true, false};
    // A handle added again must not stand in the z-order twice.
    std::erase(zOrder_, window);
    zOrder_.push_back(window);
}

void WindowManagement::addForeignWindow(NativeHandle window) {
    entries_[window] = Entry{window, 0, true, true, true};
    std::erase(zOrder_, window);
    zOrder_.push_back(window);
}

void WindowManagement::addControl(NativeHandle control, NativeHandle window, bool enabled) {
    entries_[control] = Entry{window, 0, true, enabled, false};
}

void WindowManagement::setVisible(NativeHandle window, bool visible) {
    if (auto found = entries_.find(window); found != entries_.end()) found->second.visible = visible;
}

void WindowManagement::setEnabled(NativeHandle handle, bool enabled) {
    if (auto found = entries_.find(handle); found != entries_.end()) found->second.enabled = enabled;
}

void WindowManagement::forget(NativeHandle window) {
    if (const NativeHandle top = topLevelOf(window); top != window) {  // a control on its own
        if (focus_ == window) focus_ = 0;
        entries_.erase(window);
        return;
    }
    // Must come before the entries are erased: topLevelOf needs the focused control's entry to
    // find its window.
    if (topLevelOf(focus_) == window) focus_ = 0;
    if (active_ == window) active_ = 0;
    std::erase_if(entries_, [window](const auto& e) { return e.second.window == window; });
    std::erase(zOrder_, window);
}

bool WindowManagement::isVisible(NativeHandle handle) const {
    const Entry* e = entry(handle);
    return e && e->visible;
}

bool WindowManagement::isEnabled(NativeHandle handle) const {
    const Entry* e = entry(handle);
    return e && e->enabled;
}

bool WindowManagement::isForeign(NativeHandle handle) const {
    const Entry* e = entry(handle);
    return e && e->foreign;
}

NativeHandle WindowManagement::topLevelOf(NativeHandle handle) const {
    const Entry* e = entry(handle);
    return e ? e->window : 0;
}

std::vector<NativeHandle> WindowManagement::ownedWindows(NativeHandle window) const {
    std::vector<NativeHandle> owned;
    for (const auto& [handle, e] : entries_)
        if (window != 0 && e.owner == window && e.window == handle) owned.push_back(handle);
    return owned;
}

bool WindowManagement::takesInput(NativeHandle target) const {
    const Entry* e = entry(target);
    // Disabling a window shuts out its controls while their own enabled flags stay as they were.
    return e && e->enabled && isEnabled(e->window);
}

void WindowManagement::anotherProgramToFront(NativeHandle foreign) {
    if (!isForeign(foreign)) return;
    std::erase(zOrder_, foreign);
    zOrder_.insert(zOrder_.begin(), foreign);
    // Set before activate(0), so a focus request made while the deactivation is being reported is
    // already refused.
    anotherProgramInFront_ = true;
    activate(0);
}

void WindowManagement::activate(NativeHandle window) {
    if (window == active_ || (window != 0 && (!knows(window) || isForeign(window)))) return;
    if (window != 0) {
        anotherProgramInFront_ = false;
        std::erase(zOrder_, window);
        zOrder_.insert(zOrder_.begin(), window);
    }
    const NativeHandle old = std::exchange(active_, window);
    if (old != 0 && knows(old) && sink_) sink_->activationChanged(old, false);
    // The runtime may have moved the activation on, or destroyed the window, meanwhile.
    if (active_ != window || (window != 0 && !knows(window))) return;
    moveFocus(window);
    if (window == 0 || active_ != window || !knows(window)) return;
    if (sink_) sink_->activationChanged(window, true);
}

void WindowManagement::moveFocus(NativeHandle handle) {
    if (handle == focus_ || (handle != 0 && !knows(handle))) return;
    const NativeHandle old = std::exchange(focus_, handle);
    if (handle != 0 && focusMoving_) focusMoving_(handle);
    // If the handler of lostFocus moves the focus again, the inner call reports its own target.
    // Going from 5 to 7 with a handler that picks 9, 9 hears gotFocus and 7 hears nothing.
    if (old != 0 && knows(old) && sink_) sink_->lostFocus(old);
    if (handle != 0 && focus_ == handle && knows(handle) && sink_) sink_->gotFocus(handle);
}

void WindowManagement::requestFocus(NativeHandle handle) {
    if (handle == focus_ || !knows(handle)) return;
    if (const NativeHandle top = topLevelOf(handle); top != active_) {
        if (!programMayActivate()) return;
        // This gives the focus to the window itself first; the move below then passes it on to the
        // control.
        activate(top);
    }
    moveFocus(handle);
}

NativeHandle WindowManagement::frontmostOther(NativeHandle except) const {
    for (NativeHandle handle : zOrder_)
        if (handle != except && isVisible(handle) && isEnabled(handle)) return handle;
    return 0;
}

void WindowManagement::handOnActivation(NativeHandle going, const std::function<void(NativeHandle)>& tryActivate) {
    // A copy: activation reorders the z-order, and the runtime may destroy windows meanwhile.
    const std::vector<NativeHandle> candidates = zOrder_;
    for (NativeHandle candidate : candidates) {
        if (candidate == going || !isVisible(candidate) || !isEnabled(candidate)) continue;
        if (isForeign(candidate)) break;  // another program's window is next: it takes the activation
        tryActivate(candidate);
        // Still active means the attempt was refused, so the next candidate is tried. With the
        // order A, F, B, where A is going and F is foreign, the loop stops at F, B is never tried,
        // and the program ends with no active window.
        if (active_ != going) return;
    }
    anotherProgramInFront_ = isForeign(frontmostOther(going));
    activate(0);
}

bool WindowManagement::destroy(NativeHandle window, const std::function<void(NativeHandle)>& destroyOwned,
                               const std::function<void()>& hide, const std::function<void(NativeHandle)>& tryActivate) {
    // Iterates over a separate list, since destroying an owned window removes entries from the
    // table.
    for (NativeHandle owned : ownedWindows(window)) destroyOwned(owned);
    hide();
    setVisible(window, false);
    if (active_ == window) handOnActivation(window, tryActivate);
    if (!knows(window)) return false;
    // Reported before forget, so the runtime can still ask about the window while it handles the
    // news.
    if (sink_) sink_->destroyed(window);
    forget(window);
    return true;
}
