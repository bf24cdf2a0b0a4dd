/*
 * Stands in for the window services with one shared RecordingWindows, which the free functions at
 * the end reach through windows(). A service on a control checks that its window is loaded, logs
 * the call and then works on the control's box. Destroying a window only queues a request, which
 * takes effect once a modal load's user action or the message loop's session has returned. A fatal
 * report leaves as a FatalReport exception, and that is what stops a service after a failed check.
 * Tests share the instance, so each needs a reset first.
 */
#include "tests/support/recording_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cstdint>
#if defined(__i386__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif
#include <string_view>
#include <variant>

#include "drill/window_ids.h"
#include "runtime/window_layer/life_cycle.h"
#include "runtime/window_layer/runtime_error.h"
#include "runtime/window_layer/window_services.h"

namespace {

struct Named {
    ElementRef element;
    const char* name;
};

// Every element the drill may address, and the boxes' texts as each load defines them.
const Named names[] = {
    {{MainWindow::id}, "MainWindow"},
    {MainWindow::编辑框1, "MainWindow.编辑框1"},
    {MainWindow::编辑框2, "MainWindow.编辑框2"},
    {MainWindow::编辑框3, "MainWindow.编辑框3"},
    {MainWindow::编辑框4, "MainWindow.编辑框4"},
    {MainWindow::编辑框5, "MainWindow.编辑框5"},
    {{CorrectWindow::id}, "CorrectWindow"},
    {CorrectWindow::编辑框1, "CorrectWindow.编辑框1"},
    {{WrongWindow::id}, "WrongWindow"},
    {WrongWindow::编辑框1, "WrongWindow.编辑框1"},
    {{AboutWindow::id}, "AboutWindow"},
};

struct InitialText {
    ElementRef box;
    const char* text;
};
const InitialText initialTexts[] = {
    {MainWindow::编辑框1, ""},        {MainWindow::编辑框2, ""}, {MainWindow::编辑框3, ""},
    {MainWindow::编辑框4, "0"},       {MainWindow::编辑框5, "30"},
    {CorrectWindow::编辑框1, "(*^__^*)"}, {WrongWindow::编辑框1, ""},
};

const char* propertyName(PropertyCode code) {
    switch (code) {
        case PropertyCode::content: return "content";
        case PropertyCode::selectionStart: return "selectionStart";
        case PropertyCode::selectionLength: return "selectionLength";
    }
    return "property?";
}

RecordingWindows& windows() { return RecordingWindows::instance(); }

}  // namespace

// An element missing from the table still gets a distinct name from its two numbers, so a log
// entry for it stays readable.
std::string elementName(ElementRef element) {
    for (const Named& n : names)
        if (n.element == element) return n.name;
    return "window " + std::to_string(element.window) + " element " + std::to_string(element.element);
}

RecordingWindows& RecordingWindows::instance() {
    static RecordingWindows recording;
    return recording;
}

// Assigning a fresh object also puts the public registration fields back to their defaults, such
// as -1 for the rounding mode, while references to the instance stay good.
void RecordingWindows::reset() { *this = RecordingWindows(); }

void RecordingWindows::whileOpen(WindowId window, std::function<void()> userAction) {
    whileOpen_[window] = std::move(userAction);
}

void RecordingWindows::duringMessageLoop(std::function<void()> session) { session_ = std::move(session); }

// The map creates a box at first use, so a control without an initial text starts out empty with
// its selection at 0.
RecordedBox& RecordingWindows::box(ElementRef control) { return boxes_[{control.window, control.element}]; }

std::vector<std::string> RecordingWindows::takeLog() { return std::exchange(log_, {}); }

// Each box is replaced whole, so a reload also puts the selection back to 0 and drops whatever was
// typed before.
void RecordingWindows::open(WindowId window) {
    loaded_.insert(window);
    for (const InitialText& initial : initialTexts)
        if (initial.box.window == window) box(initial.box) = RecordedBox{initial.text};
}

bool RecordingWindows::load(WindowId window, bool modal) {
    log("load " + elementName({window}) + (modal ? " modal" : ""));
    // A second load of an open window changes nothing: its boxes keep their texts, and no modal
    // wait is run for it.
    if (isLoaded(window)) return true;
    open(window);
    if (!modal) return true;
    // The modal wait: the user acts, then the loop carries out the posted destroy requests.
    if (auto action = whileOpen_.find(window); action != whileOpen_.end()) action->second();
    // Requests made during the user's action wait until here, so a handler can still read the
    // window's boxes after asking for its destruction.
    carryOutDestroyRequests();
    // The window is dropped after the failure is noted, so that a later load of it runs its modal
    // wait again instead of returning early.
    if (isLoaded(window)) {
        ADD_FAILURE() << elementName({window}) << " is still open: its modal wait would never end";
        loaded_.erase(window);
    }
    return true;
}

void RecordingWindows::requireLoaded(WindowId window) const {
    if (!isLoaded(window)) reportRuntimeError("窗口或控件不存在或未被载入", 0);
}

// Only the window part of the target is queued: a reference to an element inside a window takes
// the whole window with it.
void RecordingWindows::destroy(ElementRef target) {
    requireLoaded(target.window);
    log("destroy " + elementName(target));
    destroyRequests_.push_back(target.window);
}

void RecordingWindows::carryOutDestroyRequests() {
    // The queue is emptied before the loop. A window asked for twice is logged as destroyed once,
    // as the second request finds it no longer loaded.
    for (WindowId window : std::exchange(destroyRequests_, {})) {
        if (!isLoaded(window)) continue;  // a stale request
        loaded_.erase(window);
        std::erase_if(boxes_, [window](const auto& entry) { return entry.first.first == window; });
        log("destroyed " + elementName({window}));
    }
}

// Without a session the loop ends at once, after carrying out the requests already queued.
void RecordingWindows::runMessageLoop() {
    if (session_) session_();
    carryOutDestroyRequests();
}

// The services themselves.

bool loadWindow(WindowId window, std::optional<WindowId>, bool modal) { return windows().load(window, modal); }

void destroyWindow(ElementRef target, std::optional<bool>) { windows().destroy(target); }

PropertyValue readControlProperty(ElementRef control, PropertyCode code, std::int32_t) {
    // The check comes before the log entry, so a read from a window that is not loaded appears as
    // "fatal" and not as "read".
    windows().requireLoaded(control.window);
    windows().log("read " + elementName(control) + " " + propertyName(code));
    const RecordedBox& box = windows().box(control);
    switch (code) {
        // An empty box gives a default Text rather than a copy of an empty string.
        case PropertyCode::content: return box.text.empty() ? Text() : Text::copyOf(box.text);
        case PropertyCode::selectionStart: return box.selectionStart;
        case PropertyCode::selectionLength: return box.selectionLength;
    }
    return std::int32_t{0};
}

// The text is replaced whichever code is given, which only shows in the log; the selection stays
// as it was.
void writeControlProperty(ElementRef control, PropertyCode code, std::int32_t, const Text& value) {
    windows().requireLoaded(control.window);
    windows().log("write " + elementName(control) + " " + propertyName(code) + " " + std::string(value.view()));
    windows().box(control).text = value.view();
}

void writeControlProperty(ElementRef control, PropertyCode code, std::int32_t, std::int32_t value) {
    windows().requireLoaded(control.window);
    windows().log("write " + elementName(control) + " " + propertyName(code) + " " + std::to_string(value));
    // selectionLength goes to its own field and each other code to selectionStart; the text is not
    // touched here.
    RecordedBox& box = windows().box(control);
    (code == PropertyCode::selectionLength ? box.selectionLength : box.selectionStart) = value;
}

void setFocus(ElementRef control) {
    windows().requireLoaded(control.window);
    windows().log("focus " + elementName(control));
}

void startRuntime() { windows().log("startRuntime"); }

void registerExitCleanup(Routine routine) {
    RecordingWindows& w = windows();
    w.log("registerExitCleanup");
    w.exitCleanup = routine;
    w.roundingAtRegistration = std::fegetround();
    // volatile keeps the multiplication at run time, under the rounding mode in force. The exact
    // product, 4611686014132420609, does not fit a double, whose neighbours here are 512 apart:
    // rounding to nearest gives ...420608, rounding up ...421120.
    volatile double operand = 2147483647.0;
    w.productAtRegistration = operand * operand;
#if defined(__GLIBC__)
    // fegetexcept is a glibc extension; elsewhere the field keeps its -1.
    w.trapsAtRegistration = fegetexcept();
#endif
#if defined(__i386__) || defined(__x86_64__)
    // Read directly: a masked exception cannot be proved by a trap where none is raised (qemu).
    std::uint16_t x87 = 0;
    // fnstcw only stores the x87 control word, so the reading does not disturb the state being
    // recorded.
    __asm__ volatile("fnstcw %0" : "=m"(x87));
    w.x87ControlAtRegistration = x87;
    w.mxcsrAtRegistration = _mm_getcsr();
#endif
}

void loadStartupWindow(WindowId window) {
    windows().log("loadStartupWindow " + elementName({window}));
    windows().load(window, false);
}

void runMessageLoop() {
    windows().log("runMessageLoop");
    windows().runMessageLoop();
}

void reportRuntimeError(std::string_view message, std::int32_t code) {
    // Logged before the throw, as nothing after it runs. The exception holds its own copy of the
    // message, since the view may refer to a string that unwinding destroys.
    windows().log("fatal " + std::string(message));
    throw FatalReport{std::string(message), code};
}
