/*
 * Builds the three test windows and routes their events to scripts that a test binds at run time.
 * The routines in the tables take no arguments, so each is a template instance that carries its
 * own window and its event or element, and uses them as the key into a shared map of scripts. A
 * window event is noted first and then runs its script; a click or menu command only runs its
 * script. Scripts, note sink and clean-up count are file-level state that outlives a run, so
 * clearScripts() separates one test from the next.
 */
#include "tests/support/test_window_set.h"

#include <map>
#include <utility>

#include "runtime/window_layer/life_cycle.h"
#include "runtime/window_layer/shutdown.h"

namespace test_window_set {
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

std::function<void(std::string)> noteSink;
std::map<std::pair<WindowId, ElementId>, std::function<void()>> clickScripts;
std::map<std::pair<WindowId, std::int32_t>, std::function<void()>> eventScripts;
int cleanups = 0;

// Copied before it runs: the script may bind others.
void runFrom(const std::function<void()>* script) {
    // Null means nothing was bound under the key; an empty function may have been bound, and
    // calling it would throw.
    if (script == nullptr || !*script) return;
    const std::function<void()> run = *script;
    run();
}

template <WindowId window, std::int32_t event>
void noteEvent() {
    note(std::string(windowName(window)) + " " + eventName(event));
    // Looked up at each event, after the note, so a script bound while the windows run takes
    // effect from the next event on.
    auto script = eventScripts.find({window, event});
    runFrom(script == eventScripts.end() ? nullptr : &script->second);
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

template <WindowId window, ElementId element>
void runScript() {
    auto script = clickScripts.find({window, element});
    runFrom(script == clickScripts.end() ? nullptr : &script->second);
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
    // Left, width and height are the same for all controls; only the top differs. The tops 8, 40
    // and 72 with height 24 leave gaps of 8, and the last control ends at 96.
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

void noteExitCleanup() {
    ++cleanups;
    note("exit clean-up");
}

}  // namespace

void setNote(std::function<void(std::string)> note) { noteSink = std::move(note); }

void note(std::string entry) {
    // Without a sink the entry is dropped, so the windows also run when nobody keeps a log.
    if (noteSink) noteSink(std::move(entry));
}

void onClick(WindowId window, ElementId element, std::function<void()> script) {
    // Binding the same key again replaces the earlier script.
    clickScripts[{window, element}] = std::move(script);
}

void afterEvent(WindowId window, std::int32_t event, std::function<void()> script) {
    eventScripts[{window, event}] = std::move(script);
}

void clearScripts() {
    // The note sink is not touched: it stays until the next setNote().
    clickScripts.clear();
    eventScripts.clear();
    cleanups = 0;
}

std::vector<WindowDefinition> testWindowDefinitions() {
    // Tall enough for the three controls under any caption; Tool leaves room right of them, where
    // a click reaches the window itself.
    std::vector<WindowDefinition> all{testWindow<Home>(300, 200), testWindow<Dialog>(176, 174), testWindow<Tool>(160, 140)};
    // The first item is at level 0 and has no routine, as it only opens the drop-down; the two at
    // level 1 belong to it because they follow it. Ids 5 to 7 continue after the controls' 2 to 4,
    // so runScript() can look up both in one map without a clash.
    all[0].menu = {{5, "Menu", 0, nullptr, true, true, false},
                   {menuFirst, "First", 1, runScript<Home, menuFirst>, true, true, false},
                   {menuSecond, "Second", 1, runScript<Home, menuSecond>, true, true, false}};
    all[1].settings.border = WindowBorder::none;
    all[1].settings.shape = WindowShape::roundedRectangle;
    all[2].settings.showInTaskbar = false;
    // Beside Home, not over it: the user can click either while both are there.
    all[2].settings.position = PositionRule::asDefined;
    all[2].settings.left = 24;
    all[2].settings.top = 24;
    return all;
}

void runTestProgram() {
    startRuntime();
    // Registered before Home is loaded, so it is already in place when a script of Home's first
    // events runs.
    registerExitCleanup(noteExitCleanup);
    loadStartupWindow(Home);
    runMessageLoop();
    shutdownRuntime(0);
}

int exitCleanupRuns() { return cleanups; }

}  // namespace test_window_set
