// The scenarios' tables: the user's actions, then the sequence every port must produce. A step
// marked optional is one where platforms legitimately differ; the comment beside it says why. None
// is needed so far: the headless port, Win32 in wine's virtual desktop and Qt on X with no window
// manager agree step for step.
#include "tests/conformance/scenarios.h"

#include <optional>
#include <utility>

#include "runtime/window_layer/runtime_state.h"
#include "runtime/window_layer/window_services.h"
#include "tests/conformance/windows.h"

namespace conformance {
namespace {

constexpr Action click(WindowId window, ElementId element) { return {Action::click, window, element}; }
constexpr Action press(Key key, bool shift = false) { return {Action::pressKey, 0, 0, key, shift}; }
constexpr Action closeBox(WindowId window) { return {Action::pressCloseBox, window}; }
constexpr Action menu(WindowId window, std::int32_t position) { return {Action::chooseMenuItem, window, 0, Key::other, false, position}; }
constexpr Action activate(WindowId window) { return {Action::activateFromOutside, window}; }
constexpr Action closeFromOutside(WindowId window) { return {Action::closeFromOutside, window}; }
constexpr Action readActive() { return {Action::noteActive}; }
constexpr Action readText(WindowId window, ElementId element) { return {Action::noteText, window, element}; }
constexpr Action withTheNext(Action action) {
    action.together = true;
    return action;
}

// Loading the first window: created with events suppressed, then creation, moved and resized,
// then shown, which activates it; the platform gives it the focus, and the focus rule hands that
// on to its first tab stop.
#define START_UP                                                                                                     \
    {"create Home"}, {"Home creation"}, {"Home moved"}, {"Home resized"}, {"show Home"}, {"focus Home"},             \
        {"Home gotFocus"}, {"focus Home.按钮1"}, {"Home lostFocus"}, {"Home firstActivation"}, {"Home activation"}

// Home, the last window, asked to close: destroyed, reported, and the program ends with 0 after its
// exit clean-up.
#define SHUT_DOWN                                                                                                    \
    {"Home canClose"}, {"destroy Home"}, {"Home deactivation"}, {"destroyed Home"}, {"Home willBeDestroyed"},        \
        {"exit clean-up"}, {"exit 0"}

// A window shown beside the active one: the old one hears of its deactivation first, then the new
// one is focused as Home is at start-up.
#define SHOWN_OVER_HOME(window)                                                                                      \
    {"show " window}, {"Home deactivation"}, {"focus " window}, {window " gotFocus"}, {"focus " window ".按钮1"},    \
        {window " lostFocus"}

// Tool loaded beside Home by Home's button.
#define TOOL_LOADED                                                                                                  \
    {"clicked Home.按钮1"}, {"create Tool"}, {"Tool creation"}, {"Tool moved"}, {"Tool resized"},                    \
        SHOWN_OVER_HOME("Tool"), {"Tool firstActivation"}, {"Tool activation"}

// Home active again, with the focus where it was when Home lost it.
#define HOME_BACK_FROM(window)                                                                                       \
    {window " deactivation"}, {"focus Home"}, {"Home gotFocus"}, {"focus Home.按钮1"}, {"Home lostFocus"},           \
        {"Home activation"}

// Tool asked to close (its close box or Esc): it goes, and Home is active again.
#define TOOL_CLOSES                                                                                                  \
    {"Tool canClose"}, {"destroy Tool"}, HOME_BACK_FROM("Tool"), {"destroyed Tool"}, {"Tool willBeDestroyed"}

// --- start-up and shut-down ----------------------------------------------------------------------

constexpr Action startUpActions[] = {press(Key::escape)};
constexpr ExpectedStep startUpSteps[] = {START_UP, {"key escape Home.按钮1"}, SHUT_DOWN};

// --- a modal load, its wait and its destroy -------------------------------------------------------

void prepareModal() {
    onClick(Home, button, [] {
        note("routine: load Dialog");
        loadWindow(Dialog, std::nullopt, true);
        note("routine: load returned");
    });
    onClick(Dialog, button, [] {
        note("routine: destroy Dialog");
        destroyWindow({Dialog});
        note("routine: destroy returned");
    });
}

constexpr Action modalActions[] = {
    click(Home, button),
    click(Home, secondButton),  // Home is disabled: the click reaches nothing
    closeFromOutside(Home),     // and a close request is refused: the routine waits on Home
    click(Dialog, button),
    press(Key::escape),
};
constexpr ExpectedStep modalSteps[] = {
    START_UP,
    {"clicked Home.按钮1"},
    {"routine: load Dialog"},
    {"create Dialog"},
    {"Dialog creation"},
    {"Dialog moved"},
    {"Dialog resized"},
    SHOWN_OVER_HOME("Dialog"),
    {"Dialog firstActivation"},
    {"Dialog activation"},
    {"enable Home false"},
    // the wait: the click on Home does nothing, the close request nothing more
    {"closeRequested Home"},
    // the user clicks OK
    {"clicked Dialog.按钮1"},
    {"routine: destroy Dialog"},
    {"routine: destroy returned"},
    // the posted request, once the routine has returned; Home is activated while the program
    // still holds the foreground, then Dialog goes
    {"enable Home true"},
    {"activate Home"},
    HOME_BACK_FROM("Dialog"),  // the focus on the button Home remembered from its deactivation
    {"destroy Dialog"},
    {"destroyed Dialog"},
    {"Dialog willBeDestroyed"},
    // once gone, the window active before the load is activated, should the platform have handed
    // activation elsewhere: here it is already
    {"activate Home"},
    {"routine: load returned"},
    {"key escape Home.按钮1"},
    SHUT_DOWN,
};

// --- first activation: once per load, just before the load's first activation --------------------

void prepareToolBeside() {
    onClick(Home, button, [] { loadWindow(Tool); });
}

constexpr Action firstActivationActions[] = {
    click(Home, button),  // Tool opens beside Home, not modal
    activate(Home),
    activate(Tool),
    closeBox(Tool),
    click(Home, button),  // loaded again
    press(Key::escape),   // in Tool
    activate(Home),       // active already
    press(Key::escape),
};
constexpr ExpectedStep firstActivationSteps[] = {
    START_UP,
    TOOL_LOADED,
    HOME_BACK_FROM("Tool"),
    // Tool again: no second first activation
    {"Home deactivation"},
    {"focus Tool"},
    {"Tool gotFocus"},
    {"focus Tool.按钮1"},
    {"Tool lostFocus"},
    {"Tool activation"},
    {"closeRequested Tool"},
    TOOL_CLOSES,
    TOOL_LOADED,  // a new load, a new first activation
    {"key escape Tool.按钮1"},
    TOOL_CLOSES,
    // the click on Home, active already, changes nothing
    {"key escape Home.按钮1"},
    SHUT_DOWN,
};

// --- activation changes while an activation event runs raise nothing ----------------------------

bool switchToTool = false;

void prepareActivationInActivation() {
    prepareToolBeside();
    // Once Tool has come, Home's next activation routine brings it to the front again.
    switchToTool = false;
    afterEvent(Tool, Event::firstActivation, [] { switchToTool = true; });
    afterEvent(Home, Event::activation, [] {
        if (std::exchange(switchToTool, false)) loadWindow(Tool);
    });
}

constexpr Action activationInActivationActions[] = {
    click(Home, button),
    activate(Home),
    readActive(),
    closeBox(Tool),
    press(Key::escape),
};
constexpr ExpectedStep activationInActivationSteps[] = {
    START_UP,
    TOOL_LOADED,
    HOME_BACK_FROM("Tool"),
    // Home's activation routine brings Tool back: Home's deactivation and Tool's activation come
    // while the routine runs, and raise no events
    {"activate Tool"},
    {"focus Tool"},
    {"Tool gotFocus"},
    {"focus Tool.按钮1"},
    {"Tool lostFocus"},
    {"active Tool"},
    {"closeRequested Tool"},
    TOOL_CLOSES,
    {"key escape Home.按钮1"},
    SHUT_DOWN,
};

// --- Tab, Shift+Tab and Enter go to the runtime's key hook, and type nothing ---------------------

constexpr Action keysActions[] = {
    press(Key::tab),
    press(Key::tab),
    press(Key::tab, true),
    press(Key::enter),
    readText(Home, box),
    press(Key::escape),
};
constexpr ExpectedStep keysSteps[] = {
    START_UP,
    {"key tab Home.按钮1"},
    {"focus Home.编辑框1"},
    {"key tab Home.编辑框1"},
    {"focus Home.按钮2"},
    {"key tab Home.按钮2 shift"},
    {"focus Home.编辑框1"},
    {"key enter Home.编辑框1"},  // kept back: a single-line box would beep
    {"text Home.编辑框1 initial"},
    {"key escape Home.编辑框1"},
    SHUT_DOWN,
};

// --- menu commands report their position among all the menu's items ------------------------------

void prepareMenu() {
    onClick(Home, menuFirst, [] { note("routine: First"); });
    onClick(Home, menuSecond, [] { note("routine: Second"); });
}

constexpr Action menuActions[] = {
    menu(Home, 2),
    menu(Home, 1),
    press(Key::escape),
};
constexpr ExpectedStep menuSteps[] = {
    START_UP,
    {"menuCommand Home 2"},
    {"routine: Second"},
    {"menuCommand Home 1"},
    {"routine: First"},
    {"key escape Home.按钮1"},
    SHUT_DOWN,
};

// --- the main window's close box: a close request, then the program's end -------------------------

constexpr Action closeBoxActions[] = {closeBox(Home)};
constexpr ExpectedStep closeBoxSteps[] = {START_UP, {"closeRequested Home"}, SHUT_DOWN};

// --- the quit request comes before input already queued -----------------------------------------

// Windows hands out the program's posted messages first, then the quit request, and only then the
// user's input: input queued behind a quit request is never taken.
void prepareQuitRequest() {
    onClick(Home, button, [] {
        note("routine: quit requested");
        port().postQuit(0);
    });
}

constexpr Action quitBeforeInputActions[] = {withTheNext(click(Home, button)), press(Key::tab)};
constexpr ExpectedStep quitBeforeInputSteps[] = {
    START_UP, {"clicked Home.按钮1"}, {"routine: quit requested"}, {"exit clean-up"}, {"exit 0"},
};

constexpr Scenario all[] = {
    {"StartUpAndShutDown", nullptr, startUpActions, startUpSteps},
    {"ModalLoadWaitAndDestroy", prepareModal, modalActions, modalSteps},
    {"FirstActivationOncePerLoad", prepareToolBeside, firstActivationActions, firstActivationSteps},
    {"ActivationChangesDuringAnActivationEvent", prepareActivationInActivation, activationInActivationActions,
     activationInActivationSteps},
    {"TabShiftTabAndEnterReachTheKeyHook", nullptr, keysActions, keysSteps},
    {"MenuCommandsByPosition", prepareMenu, menuActions, menuSteps},
    {"CloseBoxIsACloseRequest", nullptr, closeBoxActions, closeBoxSteps},
    {"QuitRequestBeforeQueuedInput", prepareQuitRequest, quitBeforeInputActions, quitBeforeInputSteps},
};

}  // namespace

std::span<const Scenario> scenarios() { return all; }

}  // namespace conformance
