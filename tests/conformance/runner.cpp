// The recording port stands between the runtime and the real one: it passes every request and
// notification through, logging those of the scenario's log by the names of the definitions, and
// when the program waits for input it lets the user do the next thing.
#include "tests/conformance/runner.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/window_layer/runtime_state.h"
#include "tests/conformance/windows.h"

namespace conformance {
namespace {

// The process ending, as the recording port reports it to the runner instead of ending it.
struct ProgramEnded {
    std::int32_t exitCode;
};

// Set by play() for the length of one scenario and null outside it. stalled() can be called from
// deep inside a port or user, with no scenario at hand, and reads it here for the name and the
// expected steps.
const Scenario* current = nullptr;

// These words become part of log entries such as "key tab Home.按钮1", which the scenario tables
// spell out literally, so a changed word here needs the same change there.
const char* keyName(Key key) {
    switch (key) {
        case Key::tab: return "tab";
        case Key::enter: return "enter";
        case Key::escape: return "escape";
        case Key::other: return "other";
    }
    return "?";
}

// Faces both ways: the runtime holds it as its port, and the real port holds it as its event sink.
// It lives on play()'s stack and owns neither the real port nor the user, so both must outlive it.
class RecordingPort final : public Port, private PortEvents {
public:
    RecordingPort(Port& inner, User& user, std::span<const Action> actions) : inner_(inner), user_(user), actions_(actions) {}

    // The program has ended: what the platform still reports, as its last windows go, is nobody's.
    void finish() { finished_ = true; }
    // The windows the program left standing when it ended (a quit request ends it with windows
    // on the screen), gone before the next scenario starts; nobody hears of it.
    void destroyWhatIsLeft() {
        // Needs finish() first: a "destroyed" report raised by these calls then stops at the guard
        // and leaves the log alone. names_ keeps entries of windows long gone, hence the
        // windowExists() check. The hidden owner is in names_ too, so it is taken down here if it
        // still stands.
        for (const auto& [handle, name] : names_)
            if (!controls_.count(handle) && inner_.windowExists(handle)) inner_.destroyWindow(handle);
    }

    // --- the port ---
    void setEventSink(PortEvents* sink) override {
        // Stored before the real port learns of this object, so that a notification raised during
        // registration already has somewhere to go.
        sink_ = sink;
        inner_.setEventSink(this);
    }
    void enterProgramFolder() override { inner_.enterProgramFolder(); }
    NativeHandle createHiddenOwner() override {
        const NativeHandle owner = inner_.createHiddenOwner();
        names_[owner] = "hidden owner";
        return owner;
    }
    ScreenSize screenSize() override { return inner_.screenSize(); }
    void setLargestWindow(ScreenSize outerSize) override { inner_.setLargestWindow(outerSize); }
    NativeHandle createWindow(const WindowCreation& creation) override {
        // Logged before the call, as with the other requests, so that whatever the platform
        // reports while carrying it out comes later in the log.
        note("create " + creation.name);
        const NativeHandle handle = inner_.createWindow(creation);
        if (handle != 0) {
            // Overwrites the name a reused handle had before. The name exists from here on; a
            // notification logged during the creation itself could not use it yet.
            names_[handle] = creation.name;
            controls_.erase(handle);  // a handle of the platform's may come again
        }
        return handle;
    }
    NativeHandle createControl(NativeHandle window, const ControlRecord& record) override {
        const NativeHandle handle = inner_.createControl(window, record);
        if (handle != 0) {
            // A control is named through its window, "Home" and "按钮1" giving "Home.按钮1", so the
            // window must have been named first. The creation of controls is not logged.
            names_[handle] = name(window) + "." + record.name;
            controls_.insert(handle);
        }
        return handle;
    }
    void showWindow(NativeHandle window, ShowCommand command) override {
        note("show " + name(window));
        inner_.showWindow(window, command);
    }
    void destroyWindow(NativeHandle window) override {
        // The name stays in names_ after this, because the later "destroyed" notification still
        // has to be logged by it.
        if (!controls_.count(window)) note("destroy " + name(window));
        inner_.destroyWindow(window);
    }
    bool windowExists(NativeHandle window) override { return inner_.windowExists(window); }
    bool isMinimized(NativeHandle window) override { return inner_.isMinimized(window); }
    bool isVisible(NativeHandle window) override { return inner_.isVisible(window); }
    bool isEnabled(NativeHandle window) override { return inner_.isEnabled(window); }
    void enableWindow(NativeHandle window, bool enabled) override {
        note("enable " + name(window) + (enabled ? " true" : " false"));
        inner_.enableWindow(window, enabled);
    }
    void activateWindow(NativeHandle window) override {
        note("activate " + name(window));
        inner_.activateWindow(window);
    }
    NativeHandle active() override { return inner_.active(); }
    void repaint(NativeHandle window) override { inner_.repaint(window); }
    void setFocus(NativeHandle handle) override {
        // A request for the handle that already has the focus goes through unlogged, since it
        // moves nothing.
        if (inner_.focus() == handle) return inner_.setFocus(handle);
        note("focus " + name(handle));
        // While the handle is on this stack, gotFocus() does not log the same move twice. It is a
        // stack because the runtime may ask for another focus from inside the notification, and
        // the outer request must be on top again once the inner one returns.
        requested_.push_back(handle);
        inner_.setFocus(handle);
        requested_.pop_back();
    }
    NativeHandle focus() override { return inner_.focus(); }
    std::string controlText(NativeHandle control) override { return inner_.controlText(control); }
    void setControlText(NativeHandle control, std::string_view text) override {
        note("setText " + name(control) + " " + std::string(text));
        inner_.setControlText(control, text);
    }
    Selection selection(NativeHandle control) override { return inner_.selection(control); }
    void setSelection(NativeHandle control, Selection selection) override { inner_.setSelection(control, selection); }
    void post(NativeHandle window, std::uintptr_t payload) override { inner_.post(window, payload); }
    void postQuit(std::int32_t exitCode) override { inner_.postQuit(exitCode); }
    NextMessage peekMessage() override { return inner_.peekMessage(); }
    // The program has nothing to do: the user does the next thing, or the program waits on.
    void waitForMessage() override {
        bool acted = false;
        if (next_ < actions_.size()) {
            // next_ moves on before the action is performed, so a call to this method from within
            // it would take the following action, not the same one again.
            const Action* action = &actions_[next_++];
            if (!perform(*action, false)) return;  // a note only; the program looks again
            // Gives a chain of actions before the program sees any of it. In
            // QuitRequestBeforeQueuedInput the click is marked together, so the Tab key is
            // performed behind it and both are waiting when the program looks.
            while (action->together && next_ < actions_.size()) {
                action = &actions_[next_++];
                perform(*action, true);
            }
            acted = true;
        }
        user_.waitForInput(inner_, acted);
    }
    std::optional<std::int32_t> takeAndDispatchMessage() override {
        // A depth, not a flag: a routine that loads a window modally runs a message loop of its
        // own inside the dispatch of the click that started it.
        ++dispatching_;
        const std::optional<std::int32_t> quit = inner_.takeAndDispatchMessage();
        --dispatching_;
        return quit;
    }
    void showErrorBox(std::string_view caption, std::string_view text) override {
        note("error box " + std::string(caption) + ": " + std::string(text));
        // Ends the process, so the real port's error box is not shown and no test run hangs on it.
        stalled("the program reported an error");
    }
    [[noreturn]] void exitProcess(std::int32_t exitCode) override {
        note("exit " + std::to_string(exitCode));
        // Only the runner's own frames lie between here and it; inside a dispatch the window
        // system's would too.
        if (dispatching_ > 0) stalled("the program ended inside a message");
        if (endsWithoutUnwinding) endsWithoutUnwinding(Outcome{log(), true});
        // Caught in play(), which then marks the outcome as ended.
        throw ProgramEnded{exitCode};
    }

    std::string name(NativeHandle handle) const {
        const auto found = names_.find(handle);
        return found == names_.end() ? (handle == 0 ? "none" : "unknown") : found->second;
    }

private:
    // --- the notifications, passed on to the runtime ---
    void clicked(NativeHandle control) override {
        if (finished_) return;
        // Logged before the runtime hears of it, so the entries of the routine it sets off follow:
        // "clicked Home.按钮1", then "routine: load Dialog".
        note("clicked " + name(control));
        sink_->clicked(control);
    }
    void menuCommand(NativeHandle window, std::int32_t position) override {
        if (finished_) return;
        note("menuCommand " + name(window) + " " + std::to_string(position));
        sink_->menuCommand(window, position);
    }
    void activationChanged(NativeHandle window, bool active) override {
        if (!finished_) sink_->activationChanged(window, active);
    }
    void gotFocus(NativeHandle handle) override {
        if (finished_) return;
        // Logs a move the platform made by itself. At start-up the platform focuses Home with no
        // request under way, so "focus Home" is logged here; the runtime then requests Home.按钮1,
        // which setFocus() logs, and its notification finds that handle on top and adds nothing.
        if (requested_.empty() || requested_.back() != handle) note("focus " + name(handle));
        sink_->gotFocus(handle);
    }
    void lostFocus(NativeHandle handle) override {
        if (!finished_) sink_->lostFocus(handle);
    }
    void contentChanged(NativeHandle control) override {
        if (!finished_) sink_->contentChanged(control);
    }
    bool keyPressed(NativeHandle target, KeyStroke stroke) override {
        if (finished_) return false;
        // Other keys still reach the runtime, just without an entry. Modifiers follow the target
        // in a fixed order, as in "key tab Home.按钮2 shift".
        if (stroke.key != Key::other)
            note(std::string("key ") + keyName(stroke.key) + " " + name(target) + (stroke.shift ? " shift" : "") +
                 (stroke.ctrl ? " ctrl" : "") + (stroke.alt ? " alt" : "") + (stroke.repeat ? " repeat" : ""));
        return sink_->keyPressed(target, stroke);
    }
    void closeRequested(NativeHandle window) override {
        if (finished_) return;
        note("closeRequested " + name(window));
        sink_->closeRequested(window);
    }
    void destroyed(NativeHandle window) override {
        if (finished_) return;
        note("destroyed " + name(window));
        sink_->destroyed(window);
    }
    void placed(NativeHandle window, WindowGeometry where) override {
        if (!finished_) sink_->placed(window, where);
    }
    void moved(NativeHandle window, WindowGeometry where) override {
        if (!finished_) sink_->moved(window, where);
    }
    void resized(NativeHandle window, WindowGeometry where) override {
        if (!finished_) sink_->resized(window, where);
    }
    void posted(NativeHandle window, std::uintptr_t payload) override {
        if (!finished_) sink_->posted(window, payload);
    }

    // True when the action gave the window system input; behind: the user's earlier input still
    // waits in the queue.
    bool perform(const Action& action, bool behind) {
        RuntimeState& s = runtimeState();
        // Looked up afresh for each action, because a window loaded a second time, like Tool in
        // FirstActivationOncePerLoad, may have another handle.
        const LoadedWindow* window = s.find(action.window);
        NativeHandle target = 0;
        if (window) {
            target = window->handle;
            // Element 0 means the window itself. An element that is not among the window's
            // controls leaves the window's handle as the target.
            if (action.element != 0)
                for (const LoadedControl& control : window->controls)
                    if (control.definition->id == action.element) target = control.handle;
        }
        switch (action.kind) {
            case Action::noteActive: note("active " + name(inner_.active())); return false;
            case Action::noteText: note("text " + name(target) + " " + inner_.controlText(target)); return false;
            // Keys name no window, so a target of 0 is normal for them and must not reach the
            // check below.
            case Action::pressKey: break;
            default:
                // next_ is already past this action, so one less gives its index from 0 in the
                // scenario's table.
                if (target == 0) stalled("action " + std::to_string(next_ - 1) + " names a window that is not loaded");
        }
        if (behind)
            user_.performBehind(action, target);
        else
            user_.perform(action, target);
        return true;
    }

    Port& inner_;
    User& user_;
    std::span<const Action> actions_;
    std::size_t next_ = 0;
    PortEvents* sink_ = nullptr;
    // Entries are replaced but not removed, so a handle can still be named after its window has
    // gone.
    std::map<NativeHandle, std::string> names_;
    std::set<NativeHandle> controls_;
    std::vector<NativeHandle> requested_;  // the focus requests under way, innermost last
    int dispatching_ = 0;
    bool finished_ = false;
};

void dump(const char* title, const Steps& steps) {
    std::fprintf(stderr, "%s:\n", title);
    for (std::size_t k = 0; k < steps.size(); ++k) std::fprintf(stderr, "  %zu: %s\n", k, steps[k].c_str());
}

}  // namespace

void (*endsWithoutUnwinding)(const Outcome& outcome) = nullptr;

Outcome play(const Scenario& scenario, Port& port, User& user) {
    current = &scenario;
    user.reset();
    runtimeState() = RuntimeState{};
    resetWindows();
    // Runs after both resets, so that the routines it attaches are not wiped out again.
    if (scenario.prepare) scenario.prepare();
    RecordingPort recording(port, user, scenario.actions);
    runtimeState().port = &recording;
    Outcome outcome;
    try {
        // Returning normally instead of by ProgramEnded leaves outcome.ended false.
        runTestProgram();
    } catch (const ProgramEnded&) {
        outcome.ended = true;  // with its exit code in the log
    }
    // The next scenario starts the runtime afresh, with an owner of its own.
    recording.finish();
    // Comes after finish() and before the runtime state is replaced, while the recording port
    // still exists to receive what the platform reports.
    recording.destroyWhatIsLeft();
    runtimeState() = RuntimeState{};
    outcome.log = std::move(log());
    // A moved-from container has unspecified contents; clearing it gives the next scenario an
    // empty log.
    log().clear();
    current = nullptr;
    return outcome;
}

void stalled(const std::string& why) {
    std::fprintf(stderr, "scenario %s: %s\n", current ? current->name : "?", why.c_str());
    dump("log so far", log());
    if (current) {
        Steps expected;
        for (const ExpectedStep& step : current->expected) expected.push_back(std::string(step.entry) + (step.optional ? "  (optional)" : ""));
        dump("expected", expected);
    }
    std::fflush(stderr);
    // Ends at once, without unwinding or running destructors and exit handlers, since the caller
    // may be deep inside a window-system callback. It need not flush streams either, hence the
    // fflush() before it.
    std::_Exit(3);
}

}  // namespace conformance
