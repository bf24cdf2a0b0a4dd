// Keys, focus and control properties.
#include <variant>

#include "runtime/definitions/definitions.h"

#include "runtime/window_layer/routes.h"
#include "runtime/window_layer/runtime_state.h"
#include "runtime/window_layer/window_services.h"
#include "tests/runtime/sequence.h"
#include "tests/runtime/test_windows.h"

namespace {

using namespace test_windows;

// Steps queued with then() run inside run(), after the input queued before them. Lambdas that
// capture a test's locals by reference rely on run() being called in the same test body, while
// those locals still exist.
class KeysAndProperties : public testing::Test {
protected:
    void SetUp() override { reset(); }
    static std::optional<ElementRef> focused() { return headlessPort().focusedControl(); }
};

TEST_F(KeysAndProperties, TabAndShiftTabWalkTheTabStopsAndWrap) {
    const ElementRef ok{Home, button}, text{Home, box}, two{Home, secondButton};
    const struct {
        bool shift;
        ElementRef after;
    } presses[] = {{false, text}, {false, two}, {false, ok}, {true, two}, {true, text}, {true, ok}, {true, two}};
    // Focus starts on the first button. Three Tabs go to the box, the second button and back to
    // the first; Shift+Tab then goes the other way, wrapping at once to the second button. The
    // last press ends there too, which is the position that Ctrl+Tab must leave unchanged.
    for (const auto& press : presses) {
        user().pressKey(Key::tab, press.shift);
        user().then([after = press.after] { EXPECT_EQ(headlessPort().focusedControl(), after); });
    }
    user().pressKey(Key::tab, false, true);  // Ctrl+Tab is not Tab
    user().then([two] { EXPECT_EQ(headlessPort().focusedControl(), two); });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

// The first button has the focus, so an Enter treated as a click would leave "clicked" in the log.
// Esc is then tried with each modifier flag alone; a close attempt would at least log "Home
// canClose", so an empty log rules that out as well.
TEST_F(KeysAndProperties, EnterDoesNothingAndEscWithAModifierDoesNotClose) {
    onClick(Home, button, [] { user().note("clicked"); });
    user().then([] { takeLog(); });
    user().pressKey(Key::enter);
    user().pressKey(Key::escape, false, true);
    user().pressKey(Key::escape, true);
    user().pressKey(Key::escape, false, false, true);
    user().then([] {
        EXPECT_TRUE(takeLog().empty());
        EXPECT_TRUE(headlessPort().window(Home));
    });
    // A single-line box outside a dialog beeps at an Enter that reaches it, with any modifier.
    user().pressKey(Key::tab);
    // Tab has moved the focus to the box, where Enter is pressed plain and then with each modifier
    // flag.
    user().pressKey(Key::enter);
    user().pressKey(Key::enter, true);
    user().pressKey(Key::enter, false, true);
    user().pressKey(Key::enter, false, false, true);
    user().then([] { EXPECT_EQ(headlessPort().beeps(), 0); });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

// A held Esc: the first press closes Dialog, the auto-repeats that follow reach Home and must not
// close it too; a new press does.
TEST_F(KeysAndProperties, AHeldEscClosesOneWindow) {
    onClick(Home, button, [] { loadWindow(Dialog, std::nullopt, true); });
    user().click({Home, button});
    user().holdKey(Key::escape, 5);
    // Runs after the held key has played out, when the repeats have already had their chance to
    // close Home.
    user().then([] {
        EXPECT_FALSE(headlessPort().window(Dialog));
        EXPECT_TRUE(headlessPort().window(Home));
    });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(exitCleanupRuns(), 1);
}

void noteControlFocus(const char* entry) { user().note(entry); }

TEST_F(KeysAndProperties, ControlsRaiseGotFocusAndLostFocus) {
    // Control 0 is the button that gets the focus at start-up and control 1 is the box, the next
    // tab stop. The references hold because nothing adds or removes controls in this test.
    ControlDefinition& ok = definitions()[0].controls[0];
    ControlDefinition& text = definitions()[0].controls[1];
    ok.events.push_back({Event::gotFocus, [] { noteControlFocus("按钮1 gotFocus"); }});
    ok.events.push_back({Event::lostFocus, [] { noteControlFocus("按钮1 lostFocus"); }});
    text.events.push_back({Event::gotFocus, [] { noteControlFocus("编辑框1 gotFocus"); }});
    text.events.push_back({Event::lostFocus, [] { noteControlFocus("编辑框1 lostFocus"); }});
    // Empties the log on each call, so a check sees only the steps since the previous one. The
    // prefix with its trailing space picks the notes made by the controls' own routines and leaves
    // out steps such as "focus Home.按钮1" and "Home gotFocus".
    const auto controlSteps = [] {
        Steps steps;
        for (const std::string& step : takeLog())
            if (step.starts_with("按钮1 ") || step.starts_with("编辑框1 ")) steps.push_back(step);
        return steps;
    };
    user().then([&] { EXPECT_TRUE(sameSequence(controlSteps(), {"按钮1 gotFocus"})); });
    user().pressKey(Key::tab);
    user().then([&] { EXPECT_TRUE(sameSequence(controlSteps(), {"按钮1 lostFocus", "编辑框1 gotFocus"})); });
    // Leaving the program takes the focus from the box, and coming back returns it to the box, not
    // to the first tab stop, so the button hears nothing.
    user().switchToAnotherProgram();
    user().activateFromOutside(Home);
    user().then([&] { EXPECT_TRUE(sameSequence(controlSteps(), {"编辑框1 lostFocus", "编辑框1 gotFocus"})); });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

TEST_F(KeysAndProperties, SpaceClicksTheFocusedButton) {
    onClick(Home, secondButton, [] { user().note("second clicked"); });
    user().pressKey(Key::tab, true);  // to 按钮2, the last
    user().pressSpace();
    user().then([] {
        // The start-up steps are still in the log, so back() has an element to return even if the
        // click never happened.
        const Steps log = takeLog();
        EXPECT_EQ(log.back(), "second clicked");
    });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

TEST_F(KeysAndProperties, SelectionWritesFollowTheNegativeRules) {
    // "7÷2=" is five bytes: ÷ takes two.
    const struct {
        const char* name;
        PropertyCode code;
        std::int32_t value;
        // Start and length in bytes. The stored selection keeps what the program asked for, while
        // the shown one is cut to the text: length 9 from start 3 is stored as {3, 9} but shown as
        // {3, 2}, since 5 - 3 leaves two bytes. Start 40 is likewise stored as it is and shown as
        // {5, 0}. The negative values are resolved before storing, so -1 for the start is stored
        // as 5, not as -1.
        Selection before, stored, shown;
    } table[] = {
        {"start -1: caret at the end", PropertyCode::selectionStart, -1, {1, 2}, {5, 0}, {5, 0}},
        {"start -2: start 0, length kept", PropertyCode::selectionStart, -2, {1, 2}, {0, 2}, {0, 2}},
        {"start 3, length kept", PropertyCode::selectionStart, 3, {1, 2}, {3, 2}, {3, 2}},
        {"start beyond the end counts as the end", PropertyCode::selectionStart, 40, {0, 2}, {40, 2}, {5, 0}},
        {"length -1: everything", PropertyCode::selectionLength, -1, {3, 0}, {0, 5}, {0, 5}},
        {"length -7: nothing", PropertyCode::selectionLength, -7, {3, 2}, {3, 0}, {3, 0}},
        {"length past the end is cut", PropertyCode::selectionLength, 9, {3, 0}, {3, 9}, {3, 2}},
    };
    // Each row's routine is bound in a step of its own, just before its click: the clicks are
    // queued, so binding them all up front would run the last row's routine seven times.
    int rowsRun = 0;
    for (const auto& row : table) {
        user().then([&row, &rowsRun] {
            onClick(Home, button, [&row, &rowsRun] {
                ++rowsRun;
                // The content goes in first, so that the positions refer to these five bytes. The
                // starting values are non-negative in every row, so the set-up does not touch the
                // negative rules and the fourth write alone is under test.
                writeControlProperty({Home, box}, PropertyCode::content, -1, Text::constant("7÷2="));
                writeControlProperty({Home, box}, PropertyCode::selectionStart, -1, row.before.start);
                writeControlProperty({Home, box}, PropertyCode::selectionLength, -1, row.before.length);
                writeControlProperty({Home, box}, row.code, -1, row.value);
                // Copied out of the runtime's own record of the box; the shown selection below
                // comes from the port, so the two sides are compared separately.
                const Selection stored = runtimeState().find(Home)->control(box)->storedSelection;
                EXPECT_EQ(stored.start, row.stored.start) << row.name;
                EXPECT_EQ(stored.length, row.stored.length) << row.name;
                const Selection shown = headlessPort().selection(ElementRef{Home, box});
                EXPECT_EQ(shown.start, row.shown.start) << row.name;
                EXPECT_EQ(shown.length, row.shown.length) << row.name;
                // The properties read the selection the box shows, not the stored one.
                EXPECT_EQ(std::get<std::int32_t>(readControlProperty({Home, box}, PropertyCode::selectionStart)),
                          row.shown.start) << row.name;
                EXPECT_EQ(std::get<std::int32_t>(readControlProperty({Home, box}, PropertyCode::selectionLength)),
                          row.shown.length) << row.name;
            });
        });
        user().click({Home, button});
    }
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
    // The expectations sit in routines, and a click that reached no routine would skip them
    // silently; the count makes that a failure.
    EXPECT_EQ(rowsRun, static_cast<int>(std::size(table)));
}

TEST_F(KeysAndProperties, ContentReadsExactlyWhatTheBoxHoldsAndWritesRaiseOneChange) {
    // Event 0 is the one the box raises when its content changes. Assigning the list replaces any
    // routines the box had.
    definitions()[0].controls[1].events = {{0, [] { user().note("content changed"); }}};
    onClick(Home, button, [] {
        takeLog();
        // The leading space must survive the round trip, so the text may not be trimmed on the way
        // in or out.
        writeControlProperty({Home, box}, PropertyCode::content, -1, Text::constant(" 12"));
        EXPECT_EQ(std::get<Text>(readControlProperty({Home, box}, PropertyCode::content)).view(), " 12");
        writeControlProperty({Home, box}, PropertyCode::content, -1, Text());
        EXPECT_FALSE(std::get<Text>(readControlProperty({Home, box}, PropertyCode::content)).present())
            << "an empty box reads as an absent text";
        // A number is accepted as content and shown as its decimal digits.
        writeControlProperty({Home, box}, PropertyCode::content, -1, 42);
        EXPECT_EQ(headlessPort().text({Home, box}), "42");
        std::vector<std::string> changes;
        for (const std::string& step : takeLog())
            if (step == "content changed") changes.push_back(step);
        // The three writes are " 12", the absent text and 42. The reads between them must raise
        // nothing, or the count would be higher.
        EXPECT_EQ(changes.size(), 3u) << "one per write";
    });
    user().click({Home, button});
    // Moves the focus to the box first, since typing goes to the focused control.
    user().click({Home, box});
    user().type("x");
    user().then([] {
        const Steps log = takeLog();
        EXPECT_EQ(log.back(), "content changed") << "typing raises it too";
    });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

// The routes keep the user's input from a disabled window even where a window system reports it:
// a click, a menu choice, a change of content, Esc and Tab, while a modal window disables Home.
TEST_F(KeysAndProperties, InputReportedForADisabledWindowReachesNoRoutine) {
    definitions()[0].controls[1].events = {{0, [] { user().note("content changed"); }}};
    onClick(Home, button, [] { loadWindow(Dialog, std::nullopt, true); });
    user().click({Home, button});
    // Runs during Dialog's modal wait, the time when Home is loaded but disabled. The assertion
    // leaves only this lambda, so the queued Esc presses still end the run.
    user().then([] {
        LoadedWindow& home = *runtimeState().find(Home);
        ASSERT_FALSE(port().isEnabled(home.handle));
        // Rebound only now, because this button's earlier routine was needed to open Dialog. Any
        // input let through from here on leaves a note in the log.
        onClick(Home, button, [] { user().note("Home clicked"); });
        onClick(Home, menuFirst, [] { user().note("menu chosen"); });
        takeLog();
        // The routes are called directly, as a window system would report input, because the
        // simulated user is not the one deciding here whether a disabled window may receive it.
        PortEvents& routes = runtimeRoutes();
        routes.clicked(home.control(button)->handle);
        routes.menuCommand(home.handle, 1);
        routes.contentChanged(home.control(box)->handle);
        // Both keys are answered with true even though they have no effect: Home logs no
        // "canClose", and the focus stays on Dialog's button.
        EXPECT_TRUE(routes.keyPressed(home.control(box)->handle, {Key::escape}));
        EXPECT_TRUE(routes.keyPressed(home.handle, {Key::tab}));
        EXPECT_TRUE(sameSequence(takeLog(), Steps{}));
        EXPECT_EQ(headlessPort().focusedControl(), (ElementRef{Dialog, button}));
    });
    // The first Esc closes Dialog and the second, with Home enabled again, closes Home.
    user().pressKey(Key::escape);
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

// A window system repeats moves and resizes that change nothing (a window shown for the first
// time, one being mapped): the routines hear only of a real change, measured from where the port
// placed the window and from what was last reported.
TEST_F(KeysAndProperties, OnlyRealMovesAndResizesReachTheRoutines) {
    enum Report { move, resize };
    const struct {
        const char* name;
        Report report;
        WindowGeometry where;
        Steps heard;
    } reports[] = {
        {"a move to where it was placed", move, {10, 20, 300, 200}, {}},
        {"a resize to the size it was placed with", resize, {10, 20, 300, 200}, {}},
        {"a move elsewhere", move, {11, 20, 300, 200}, {"Home moved"}},
        {"the same move again", move, {11, 20, 300, 200}, {}},
        {"a move with the size changed too", move, {11, 21, 310, 200}, {"Home moved"}},
        {"the resize to that size", resize, {11, 21, 310, 200}, {"Home resized"}},
        {"a resize of the height only", resize, {11, 21, 310, 201}, {"Home resized"}},
    };
    user().then([&reports] {
        PortEvents& routes = runtimeRoutes();
        const NativeHandle home = runtimeState().find(Home)->handle;
        // Sets the position and size that the first two rows are measured against; the log is then
        // cleared so that each row sees only its own events.
        routes.placed(home, {10, 20, 300, 200});
        takeLog();
        for (const auto& report : reports) {
            SCOPED_TRACE(report.name);
            if (report.report == move)
                routes.moved(home, report.where);
            else
                routes.resized(home, report.where);
            EXPECT_TRUE(sameSequence(takeLog(), report.heard));
        }
    });
    user().pressKey(Key::escape);
    EXPECT_EQ(run(), 0);
}

}  // namespace
