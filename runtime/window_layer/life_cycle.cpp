// Start-up and the main event loop.
#include "runtime/window_layer/life_cycle.h"

#include <algorithm>

#include "runtime/definitions/definitions_check.h"
#include "runtime/window_layer/routes.h"
#include "runtime/values/text.h"
#include "runtime/window_layer/event_loop.h"
#include "runtime/window_layer/runtime_error.h"
#include "runtime/window_layer/runtime_state.h"
#include "runtime/window_layer/shutdown.h"
#include "runtime/window_layer/window_services.h"

void startRuntime() {
    RuntimeState& s = runtimeState();
    // Installed before the other steps, so that a text block refused during start-up already ends
    // in the fatal report.
    setOutOfMemoryHandler(reportOutOfMemory);
    port().setEventSink(&runtimeRoutes());
    port().enterProgramFolder();
    s.hiddenOwnerWindow = port().createHiddenOwner();
    const std::span<const WindowDefinition> definitions = programWindowDefinitions();
    if (!definitionsAreSound(definitions)) reportRuntimeError("载入窗口模板数据段出错!", 0);
    s.definitions = definitions;
    // Width and height are maximized separately: windows of 800 by 300 and 400 by 600 give 800 by
    // 600, though neither window has that size.
    ScreenSize largest;
    for (const WindowDefinition& window : definitions) {
        largest.width = std::max(largest.width, window.settings.width);
        largest.height = std::max(largest.height, window.settings.height);
    }
    port().setLargestWindow(largest);
}

void registerExitCleanup(Routine routine) { runtimeState().exitCleanup = routine; }

void loadStartupWindow(WindowId window) {
    if (runtimeState().definition(window) == nullptr || !loadWindow(window, std::nullopt, false))
        reportRuntimeError("载入启动窗口失败", 0);
}

void runMessageLoop() {
    RuntimeState& s = runtimeState();
    s.quitOnLastWindow = true;
    // windowDestroyed posts the quit request only while the flag is set, so a last window gone
    // before this call may have left none, and the loop would wait with nothing to end it.
    if (s.loaded.empty()) return;
    runEventLoop(LoopForm::main);
}

