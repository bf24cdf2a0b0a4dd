#include "tests/runtime/test_windows.h"

#include <map>

#include "runtime/events/life_cycle.h"
#include "runtime/windows/shutdown.h"
#include "runtime/windows/runtime_state.h"

namespace test_windows {
namespace {

const char* windowName(WindowId window) {
    return window == Home ? "Home" : window == Dialog ? "Dialog" : window == Tool ? "Tool" : "?";
}

const char* eventName(std::int32_t event) {
    switch (event) {
        case Event::creation: return "creation";
        case Event::canClose: return "canClose";
        case Event::willBeDestroyed: return "willBeDestroyed";
        case Event::moved: return "moved";
        case Event::resized: return "resized";
        case Event::activation: return "activation";
        case Event::deactivation: return "deactivation";
        case Event::firstActivation: return "firstActivation";
        case Event::gotFocus: return "gotFocus";
        case Event::lostFocus: return "lostFocus";
    }
    return "?";
}

template <WindowId window, std::int32_t event>
void noteEvent() {
    user().note(std::string(windowName(window)) + " " + eventName(event));
}

template <WindowId window>
EventTable everyWindowEvent() {
    return {
        {Event::creation, noteEvent<window, Event::creation>},
        {Event::canClose, noteEvent<window, Event::canClose>},
        {Event::willBeDestroyed, noteEvent<window, Event::willBeDestroyed>},
        {Event::moved, noteEvent<window, Event::moved>},
        {Event::resized, noteEvent<window, Event::resized>},
        {Event::activation, noteEvent<window, Event::activation>},
        {Event::deactivation, noteEvent<window, Event::deactivation>},
        {Event::firstActivation, noteEvent<window, Event::firstActivation>},
        {Event::gotFocus, noteEvent<window, Event::gotFocus>},
        {Event::lostFocus, noteEvent<window, Event::lostFocus>},
    };
}

std::map<std::pair<WindowId, ElementId>, std::function<void()>> scripts;
int cleanups = 0;

template <WindowId window, ElementId control>
void runScript() {
    if (auto script = scripts.find({window, control}); script != scripts.end() && script->second) script->second();
}

ButtonSettings pushButton(const char* caption) {
    ButtonSettings settings;
    settings.caption = caption;
    return settings;
}

EditBoxSettings textBox(const char* content) {
    EditBoxSettings settings;
    settings.content = content;
    return settings;
}

ControlDefinition control(ElementId id, const char* name, std::int32_t top,
                          std::variant<EditBoxSettings, ButtonSettings, LabelSettings, PictureBoxSettings> settings,
                          EventTable events) {
    ControlDefinition definition{id, name, 8, top, 100, 24, std::move(settings), std::move(events)};
    return definition;
}

template <WindowId window>
WindowDefinition testWindow(std::int32_t width, std::int32_t height) {
    WindowDefinition definition{window, own, windowName(window), WindowSettings{}, {}, {}, everyWindowEvent<window>()};
    definition.settings.title = windowName(window);
    definition.settings.width = width;
    definition.settings.height = height;
    definition.settings.position = PositionRule::centred;
    definition.settings.escCloses = true;
    definition.controls = {
        control(button, "按钮1", 8, pushButton("OK"), {{Event::clicked, runScript<window, button>}}),
        control(box, "编辑框1", 40, textBox("initial"), {}),
        control(secondButton, "按钮2", 72, pushButton("Two"), {{Event::clicked, runScript<window, secondButton>}}),
    };
    return definition;
}

std::vector<WindowDefinition> testDefinitions() {
    std::vector<WindowDefinition> all{testWindow<Home>(300, 200), testWindow<Dialog>(176, 174), testWindow<Tool>(120, 100)};
    all[0].menu = {{5, "Menu", 0, nullptr, true, true, false}, {6, "Item", 1, runScript<Home, 6>, true, true, false}};
    all[1].settings.border = WindowBorder::none;
    all[1].settings.shape = WindowShape::roundedRectangle;
    all[2].settings.showInTaskbar = false;
    return all;
}

void noteExitCleanup() {
    ++cleanups;
    user().note("exit clean-up");
}

}  // namespace

std::vector<WindowDefinition>& definitions() {
    static std::vector<WindowDefinition> current = testDefinitions();
    return current;
}

void onClick(WindowId window, ElementId control, std::function<void()> script) { scripts[{window, control}] = std::move(script); }

void reset() {
    runtimeState() = RuntimeState{};
    user().reset();
    definitions() = testDefinitions();
    scripts.clear();
    cleanups = 0;
}

std::int32_t run() {
    try {
        startRuntime();
        registerExitCleanup(noteExitCleanup);
        loadStartupWindow(Home);
        runMessageLoop();
        shutdownRuntime(0);
    } catch (const HeadlessExit& exit) {
        return exit.exitCode;
    }
}

int exitCleanupRuns() { return cleanups; }

std::vector<std::string> takeLog() {
    std::vector<std::string> log = user().requests();
    user().clearRequests();
    return log;
}

}  // namespace test_windows

std::span<const WindowDefinition> programWindowDefinitions() { return test_windows::definitions(); }
