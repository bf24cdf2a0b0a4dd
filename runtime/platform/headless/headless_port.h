// An in-memory window system for native tests: a faithful little platform, not a mock. Showing a
// window activates it and gives it the focus; a disabled window takes no input but can still be
// activated from outside, and another program's close request reaches it all the same; destroying
// the active window hands activation to the next enabled window in the z-order, which may be
// another program's, and a program in the background cannot activate its windows; a held key
// repeats its press; Enter that reaches a single-line edit box
// beeps; posted messages arrive in order, then the quit request, both ahead of the user's input.
// These are what Windows does, where wine is kinder. Tests act as a user through queued actions
// that the program's own event loop takes, also inside nested modal loops, and read back what a
// user would see.
//
// Laid out like the other ports: headless_startup.cpp (the port's start, its reset between tests
// and its end), headless_creation.cpp (windows and controls from the runtime's records, and what
// they hold), headless_events.cpp (the focus and the message queue); it draws nothing, and
// headless_user.cpp holds the user's actions and what a user sees.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/port.h"
#include "runtime/platform/program_messages.h"
#include "runtime/platform/window_management.h"

// The process ending, as the headless platform reports it to the test that ran the program.
struct HeadlessExit {
    std::int32_t exitCode;
};

// The program waits for input the test never gave, or ran longer than its step budget.
struct HeadlessStall : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Kept in fixed buffers: a message box takes nothing from the program's heap, which may be the
// very thing that ran out.
struct MessageBoxRecord {
    char captionBytes[64] = {}, textBytes[512] = {};
    std::size_t captionLength = 0, textLength = 0;
    bool answered = false;

    std::string_view caption() const { return {captionBytes, captionLength}; }
    std::string_view text() const { return {textBytes, textLength}; }
};

// What a user sees of a top-level window.
struct WindowView {
    WindowId id = 0;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    std::int32_t cornerEllipse = 0;  // 0 for a plain rectangle
    bool visible = false, enabled = false, active = false, minimized = false;
    bool ownedByHiddenOwner = false;
};

class HeadlessPort final : public Port {
public:
    HeadlessPort();
    void reset(ScreenSize screen = {1024, 768});
    void setStepBudget(int steps) { stepBudget_ = steps; }
    void refuseWindowCreation() { refuseWindows_ = true; }  // as when the system has no room left
    // A window manager that refuses the program's own activations (focus-stealing prevention on
    // X11): shown windows stay inactive and activation requests do nothing; the user still
    // activates a window by clicking it or from the taskbar.
    void refuseActivations() { windows_.refuseActivations(); }

    // Acting as a user. Each queues one action, taken by the program's event loop in order.
    void click(ElementRef control);                // a mouse click on a control
    void chooseMenuItem(WindowId window, std::int32_t position);
    void type(std::string_view gbkText);           // into the focused box, over its selection
    void selectAllInFocusedBox();                  // as by dragging the mouse over the text
    void pressKey(Key key, bool shift = false, bool ctrl = false, bool alt = false);
    void holdKey(Key key, int repeats);            // the press, then that many auto-repeats
    void pressSpace();                             // clicks a focused button
    void activateFromOutside(WindowId window);     // as from the taskbar
    void switchToAnotherProgram();
    void pressCloseBox(WindowId window);
    // Another program asks the window to close (an "end task", an automation tool): the request
    // arrives whether the window is enabled or not.
    void closeFromOutside(WindowId window);
    void closeHiddenOwnerFromOutside();
    void answerMessageBox();
    void then(std::function<void()> step);         // runs when the loop gets there: checks, scripts

    // Reading what a user sees.
    std::vector<WindowView> windows() const;  // existing top-level windows, front first, hidden owner left out
    std::optional<WindowView> window(WindowId window) const;
    std::optional<WindowId> activeWindow() const;  // none when another program is active
    std::optional<ElementRef> focusedControl() const;  // none when no control has the focus
    std::string text(ElementRef control) const;
    Selection selection(ElementRef control) const;
    const std::vector<MessageBoxRecord>& messageBoxes() const { return boxes_; }
    int beeps() const { return beeps_; }
    bool enteredProgramFolder() const { return enteredProgramFolder_; }
    // Requests the runtime made, by window and control names: create, show, enable, setText, destroy.
    const std::vector<std::string>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // A test's own entry in the same log, for sequences of requests and events together.
    void note(std::string entry) { request(std::move(entry)); }

    // The port.
    void setEventSink(PortEvents* sink) override {
        sink_ = sink;
        windows_.setSink(sink);
    }
    void enterProgramFolder() override { enteredProgramFolder_ = true; }
    NativeHandle createHiddenOwner() override;
    ScreenSize screenSize() override { return screen_; }
    void setLargestWindow(ScreenSize) override {}  // its screen's scale is the test's
    NativeHandle createWindow(const WindowCreation& creation) override;
    NativeHandle createControl(NativeHandle window, const ControlRecord& record) override;
    void showWindow(NativeHandle window, ShowCommand command) override;
    void destroyWindow(NativeHandle window) override;
    bool windowExists(NativeHandle window) override { return nodes_.count(window) != 0; }
    bool isMinimized(NativeHandle window) override;
    bool isVisible(NativeHandle window) override;
    bool isEnabled(NativeHandle window) override;
    void enableWindow(NativeHandle window, bool enabled) override;
    // Windows' foreground rule: while another program is in front, the program cannot activate
    // its own windows; only the user brings it back (wine lets it).
    void activateWindow(NativeHandle window) override {
        if (windows_.programMayActivate()) windows_.activate(window);
    }
    NativeHandle active() override { return windows_.active(); }
    void repaint(NativeHandle) override {}
    void setFocus(NativeHandle handle) override;
    NativeHandle focus() override { return windows_.focus(); }
    std::string controlText(NativeHandle control) override;
    void setControlText(NativeHandle control, std::string_view text) override;
    Selection selection(NativeHandle control) override;
    void setSelection(NativeHandle control, Selection selection) override;
    void post(NativeHandle window, std::uintptr_t payload) override;
    void postQuit(std::int32_t exitCode) override;
    NextMessage peekMessage() override;
    void waitForMessage() override;
    std::optional<std::int32_t> takeAndDispatchMessage() override;
    void showErrorBox(std::string_view caption, std::string_view text) override;
    [[noreturn]] void exitProcess(std::int32_t exitCode) override;

private:
    struct Node {
        NativeHandle parent = 0;  // 0 for a top-level window
        NativeHandle owner = 0;
        std::optional<WindowCreation> window;  // top-level windows
        std::optional<ControlRecord> control;  // controls
        bool hiddenOwner = false;
        bool visible = false;       // controls; windows are shown and hidden by the window management
        bool minimized = false;
        std::string text;
        Selection selection;
    };
    NativeHandle add(Node node);
    Node* node(NativeHandle handle);
    const Node* node(NativeHandle handle) const;
    NativeHandle topLevelOf(NativeHandle handle) const;
    NativeHandle find(WindowId window) const;
    NativeHandle find(ElementRef control) const;
    std::string nameOf(NativeHandle handle) const;
    static void typeOver(Node& box, std::string_view typed);
    void queue(std::function<void()> action);
    void queueKey(KeyStroke stroke);
    void request(std::string entry) { requests_.push_back(std::move(entry)); }
    void logFocusMoves();  // every focus move goes into the request log
    void countStep();
    bool dispatchNext();  // false when nothing waits

    PortEvents* sink_ = nullptr;
    ScreenSize screen_{1024, 768};
    std::map<NativeHandle, Node> nodes_;
    WindowManagement windows_;
    NativeHandle nextHandle_ = 1;
    NativeHandle hiddenOwner_ = 0, otherProgram_ = 0;
    int beeps_ = 0;
    bool refuseWindows_ = false;
    ProgramMessages messages_;
    std::deque<std::function<void()>> input_;  // the user's actions
    std::vector<MessageBoxRecord> boxes_;
    std::vector<std::string> requests_;
    bool enteredProgramFolder_ = false;
    int steps_ = 0, stepBudget_ = 100000;
};

HeadlessPort& headlessPort();
