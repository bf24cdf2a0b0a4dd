// Closing windows: destroyWindow's posted request, carrying it out, close requests from the user,
// and what happens when the platform destroys a window.
#include <algorithm>
#include <utility>

#include "runtime/window_layer/event_request.h"
#include "runtime/window_layer/runtime_error.h"
#include "runtime/window_layer/fatal_messages.h"
#include "runtime/window_layer/window_internals.h"
#include "runtime/window_layer/window_services.h"

void destroyWindow(ElementRef target, std::optional<bool> immediately) {
    RuntimeState& s = runtimeState();
    LoadedWindow* window = s.find(target.window);
    if (window == nullptr || !port().windowExists(window->handle)) reportRuntimeError(missingWindowOrControl, 0);
    if (target.element != 0 && target.element != window->definition->ownElement) {
        // A control goes at once, on its own.
        LoadedControl* control = window->control(target.element);
        if (control == nullptr || control->handle == 0) reportRuntimeError(missingWindowOrControl, 0);
        port().destroyWindow(std::exchange(control->handle, 0));
        return;
    }
    window->destroyRequested = true;
    if (immediately.value_or(false))
        carryOutDestroyRequest(*window);
    else
        port().post(window->handle, destroyRequestMessage);
}

namespace {

// The record of a window that a modal window loaded after this one disabled again, if any.
std::pair<NativeHandle, bool>* laterRecord(const LoadedWindow& window, NativeHandle handle) {
    auto& loaded = runtimeState().loaded;
    auto later = std::find_if(loaded.begin(), loaded.end(), [&](const LoadedWindow& w) { return &w == &window; });
    if (later == loaded.end()) return nullptr;
    for (++later; later != loaded.end(); ++later) {
        if (!later->holdsModalState) continue;
        for (auto& record : later->disabledWindows)
            if (record.first == handle) return &record;
    }
    return nullptr;
}

// The windows a modal window disabled are enabled again, in recorded order, each as it was. An
// outer modal window that goes before an inner one leaves them disabled and hands what it recorded
// to the inner one, which puts it back when it goes in turn.
void releaseModalState(LoadedWindow& window) {
    if (!window.holdsModalState) return;
    for (auto [handle, wasEnabled] : window.disabledWindows) {
        if (auto* record = laterRecord(window, handle))
            record->second = wasEnabled;
        else if (port().windowExists(handle))
            port().enableWindow(handle, wasEnabled);
    }
    window.disabledWindows.clear();
    window.holdsModalState = false;
}

// A window kept disabled by an open modal window takes no input, and no close request either:
// another program can still send one (an "end task", an automation tool), and closing the window
// under the modal wait would leave the waiting routine with nothing to come back to.
bool disabledByModalWindow(const LoadedWindow& window) {
    for (const LoadedWindow& other : runtimeState().loaded) {
        if (!other.holdsModalState) continue;
        for (const auto& disabled : other.disabledWindows)
            if (disabled.first == window.handle) return true;
    }
    return false;
}

// The window that was active when a modal window was loaded, if it is still there.
LoadedWindow* stillThere(const std::optional<std::pair<WindowId, std::uint64_t>>& activeBefore) {
    if (!activeBefore) return nullptr;
    LoadedWindow* before = runtimeState().find(activeBefore->first, activeBefore->second);
    return before && port().windowExists(before->handle) ? before : nullptr;
}

}  // namespace

void carryOutDestroyRequest(LoadedWindow& window) {
    if (!window.destroyRequested) return;  // stale: a close or a reload got there first
    closeWindowNow(window);
}

void closeWindowNow(LoadedWindow& window) {
    window.destroyRequested = false;
    // The owner is enabled again before the window goes, so the platform can hand it activation.
    releaseModalState(window);
    // Going, the active window would hand activation to the window next in the platform's order,
    // which is another program's when the user came back to a modal window from there; that
    // program takes the foreground, and a program in the background cannot activate its windows
    // again. So the window active before the modal load is activated first, while the program
    // still holds the foreground.
    if (port().active() == window.handle) {
        if (LoadedWindow* before = stillThere(window.activeBefore); before && port().isEnabled(before->handle))
            port().activateWindow(before->handle);
    }
    port().destroyWindow(window.handle);  // reports destroyed(), which takes the record away
}

void requestClose(LoadedWindow& window) {
    if (disabledByModalWindow(window)) return;
    RuntimeState& s = runtimeState();
    const WindowId id = window.id;
    const std::uint64_t instance = window.instance;
    EventRequest canClose{id, 0, Event::canClose, {}, false, 0};
    const bool ran = fireEvent(canClose);
    LoadedWindow* still = s.find(id, instance);
    if (still == nullptr) return;
    if (ran && canClose.answered && canClose.answer == 0) return;
    closeWindowNow(*still);
}

void windowDestroyed(LoadedWindow& window) {
    RuntimeState& s = runtimeState();
    const WindowId id = window.id;
    const std::uint64_t instance = window.instance;
    fireEvent(id, 0, Event::willBeDestroyed);
    std::optional<std::pair<WindowId, std::uint64_t>> activeBefore;
    if (LoadedWindow* still = s.find(id, instance)) {
        // Not only its own close takes a modal window away: its owner may go, for one.
        releaseModalState(*still);
        activeBefore = still->activeBefore;
        s.forget(still);
    }
    if (s.modalWindow == id) s.modalWindow.reset();
    // The platform hands activation to the window next in its order, which is another program's
    // when the user came back to the modal window from there: the waiting routine expects its
    // own window active again.
    if (LoadedWindow* before = stillThere(activeBefore)) port().activateWindow(before->handle);
    if (s.loaded.empty() && s.quitOnLastWindow) port().postQuit(0);
}
