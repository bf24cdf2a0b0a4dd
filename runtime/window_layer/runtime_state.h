// What the window and event layers remember between calls: the loaded windows with their per-load
// state, and the program-wide state of the life cycle. One GUI thread owns all of it.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "runtime/platform/port.h"
#include "runtime/definitions/definitions.h"

struct LoadedControl {
    const ControlDefinition* definition = nullptr;
    NativeHandle handle = 0;
    Selection storedSelection;  // what the selection properties last set
};

struct LoadedWindow {
    WindowId id = 0;
    std::uint64_t instance = 0;  // tells a window loaded afresh from the one an earlier step saw
    // The definition this load was built from. Definitions never change at run time, so the
    // reference stands for the copy taken at the load, and nothing needs putting back on destroy.
    const WindowDefinition* definition = nullptr;
    NativeHandle handle = 0;
    std::optional<WindowId> parent;
    std::vector<LoadedControl> controls;  // in creation order
    bool destroyRequested = false;
    bool holdsModalState = false;
    std::vector<std::pair<NativeHandle, bool>> disabledWindows;  // (window, enabled before)
    // A modal window: the program's window that was active when it loaded (id and instance), to
    // be active again once this one is gone.
    std::optional<std::pair<WindowId, std::uint64_t>> activeBefore;
    bool firstActivationDone = false;
    std::optional<ElementId> rememberedFocus;

    LoadedControl* control(ElementId element);
    LoadedControl* controlByHandle(NativeHandle handle);
};

struct RuntimeState {
    Port* port = nullptr;
    std::span<const WindowDefinition> definitions;
    std::list<LoadedWindow> loaded;  // in load order; a list, so references survive other loads
    std::uint64_t loadCount = 0;
    std::optional<WindowId> modalWindow;
    NativeHandle hiddenOwnerWindow = 0;
    int eventSuppression = 0;
    bool quitOnLastWindow = false;
    Routine exitCleanup = nullptr;
    bool activationEventRunning = false;
    // By window handle: where each window was last placed or reported, to tell real moves and
    // resizes from the platform's repeats. Kept from the window's making, before it is loaded.
    std::map<NativeHandle, WindowGeometry> reportedGeometry;

    const WindowDefinition* definition(WindowId window) const;
    LoadedWindow* find(WindowId window);
    // The same load of a window, if it is still there: routines may close or reload windows.
    LoadedWindow* find(WindowId window, std::uint64_t instance);
    // The loaded window a platform window or one of its controls belongs to.
    LoadedWindow* findByHandle(NativeHandle handle);
    // The loaded window that is a platform window itself, not one of its controls.
    LoadedWindow* findTopLevel(NativeHandle handle);
    void forget(const LoadedWindow* window);
};

RuntimeState& runtimeState();
inline Port& port() { return *runtimeState().port; }
