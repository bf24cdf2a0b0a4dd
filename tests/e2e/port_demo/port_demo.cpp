// A test program for the Win32 port alone: three hand-made windows shaped like the program's (a
// board window with edit boxes, buttons and a menu; a frameless rounded verdict window with a
// gradient label and an animation; a tool window with a word-wrapped label), driven by a tiny
// stand-in for the runtime that logs every notification on standard output, one per line. The
// end-to-end suite clicks and types into it and compares what it sees and what was logged.
//
// Behaviour: Tab and Shift+Tab cycle the focus over the window's edit boxes and buttons; Esc closes
// the window; the judge button opens the verdict window, the menu item the about window, both with
// the board window disabled until they close; "+" writes a problem and puts the caret behind it;
// closing the board window quits with 0.
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "runtime/platform/port.h"

// Describes three windows as plain data and runs them through the port, with one object receiving
// all the port's notifications. makeDefinitions builds the data; open turns a definition into
// native windows and records each handle's name, window and creation order. The callbacks look
// handles up in those records, write a log line and answer with further port calls, which may
// notify the same object again before they return. For that reason state such as modal_ and
// remembered_ is changed before the call that could lead back to it.
extern const unsigned char boardJpeg[];
// The arrays are declared without a bound, so sizeof cannot give their length here; it comes as a
// separate constant.
extern const std::size_t boardJpegSize;
extern const unsigned char rightGif[];
extern const std::size_t rightGifSize;

// Empty, because the demo's windows come from makeDefinitions and reach the port one at a time
// through WindowCreation.
std::span<const WindowDefinition> programWindowDefinitions() { return {}; }

namespace {

// The picture only views the bytes. They have to outlive it, which the arrays do, having static
// storage.
Picture picture(const unsigned char* bytes, std::size_t size) { return {std::span<const unsigned char>(bytes, size)}; }

EditBoxSettings editBox(Colour text, Colour background, const char* content = "", std::optional<Font> font = {}) {
    EditBoxSettings settings;
    settings.textColour = text;
    settings.background = background;
    settings.content = content;
    settings.font = font;
    settings.alignment = HorizontalAlignment::centred;
    return settings;
}

ButtonSettings button(const char* caption) {
    ButtonSettings settings;
    settings.caption = caption;
    return settings;
}

// Derives tabStop from the kind of control: true for edit boxes and buttons, false for labels and
// picture boxes. The kind is asked of the finished definition because the settings argument has
// already been moved away.
ControlDefinition control(ElementId id, const char* name, std::int32_t left, std::int32_t top, std::int32_t width,
                          std::int32_t height, decltype(ControlDefinition::settings) settings) {
    ControlDefinition definition{id, name, left, top, width, height, std::move(settings), {}};
    const ControlKind kind = definition.kind();
    definition.tabStop = kind == ControlKind::editBox || kind == ControlKind::button;
    return definition;
}

MenuItemDefinition menuItem(ElementId id, const char* caption, std::int32_t level) {
    MenuItemDefinition item{id, caption, level, nullptr};
    return item;
}

std::vector<WindowDefinition> makeDefinitions() {
    // All three elements are made at once, so the references taken below stay valid; growing the
    // vector later could move the elements. The positions matter too: run opens 0, the judge
    // button 1 and the menu item 2.
    std::vector<WindowDefinition> windows(3);

    WindowDefinition& board = windows[0];
    board.id = 1;
    board.name = "BoardWindow";
    board.settings.title = "Pimbo“Quenvo”V2.5";
    board.settings.width = 358;
    board.settings.height = 262;
    board.settings.backgroundPicture = picture(boardJpeg, boardJpegSize);
    board.settings.backgroundMode = PictureMode::tiled;
    // The order of this list is the order of creation and so of the Tab key: the five edit boxes,
    // then the five buttons, ten stops in all. Names are unique only within a window, since 按钮1
    // occurs in all three.
    board.controls = {
        control(11, "编辑框1", 8, 8, 336, 96, editBox({255, 255, 255}, {0, 0, 0}, "", Font{"黑体", 32, 400})),
        control(12, "编辑框2", 8, 120, 48, 24, editBox({0, 0, 0}, {0, 128, 0})),
        control(13, "编辑框3", 64, 120, 48, 24, editBox({0, 0, 0}, {255, 0, 0})),
        control(14, "编辑框4", 120, 120, 48, 24, editBox({0, 0, 0}, {255, 255, 0}, "0")),
        control(15, "编辑框5", 176, 120, 48, 24, editBox({0, 0, 0}, {0, 136, 255}, "30")),
        control(16, "按钮1", 8, 152, 216, 40, button("“电脑Pimbo”判断对错")),
        control(17, "按钮2", 280, 120, 32, 24, button("+")),
        control(18, "按钮3", 280, 168, 32, 24, button("-")),
        control(19, "按钮4", 248, 144, 32, 24, button("×")),
        control(20, "按钮5", 312, 144, 32, 24, button("÷")),
    };
    // 说明 stands at index 1 of this flat list, one level below 关于软件. menuCommand opens the about
    // window for position 1.
    board.menu = {menuItem(21, "关于软件", 0), menuItem(22, "说明", 1)};

    WindowDefinition& verdict = windows[1];
    verdict.id = 2;
    verdict.name = "VerdictWindow";
    verdict.settings.width = 176;
    verdict.settings.height = 174;
    verdict.settings.border = WindowBorder::none;
    verdict.settings.shape = WindowShape::roundedRectangle;
    verdict.settings.background = Colour{128, 224, 0};
    LabelSettings verdictLabel;
    verdictLabel.caption = "解答正确";
    verdictLabel.textColour = {255, 255, 0};
    verdictLabel.dropShadow = true;
    verdictLabel.gradient = {{0, 0, 0}, {255, 0, 0}, {0, 0, 0}};
    verdictLabel.horizontal = HorizontalAlignment::centred;
    verdictLabel.vertical = VerticalAlignment::centred;
    PictureBoxSettings rose;
    rose.picture = picture(rightGif, rightGifSize);
    rose.animate = true;
    // The button comes before the edit box, so it is the first tab stop and gets the focus when
    // the window opens. The picture and the label are no stops.
    verdict.controls = {
        control(31, "按钮1", 64, 136, 48, 24, button("确定")),
        control(32, "图片框1", 64, 48, 48, 48, rose),
        control(33, "标签1", 40, 16, 96, 24, verdictLabel),
        control(34, "编辑框1", 8, 104, 159, 24, editBox({255, 255, 255}, {0, 128, 0}, "(*^__^*)")),
    };

    WindowDefinition& about = windows[2];
    about.id = 3;
    about.name = "AboutWindow";
    about.settings.width = 280;
    about.settings.height = 166;
    about.settings.border = WindowBorder::narrowFixed;
    about.settings.background = Colour{255, 168, 255};
    LabelSettings aboutLabel;
    aboutLabel.caption = "\r\nPimbo“Quenvo”V2.5\r\n\r\nKetrolan·出品\r\n\r\n软件作者：Tamsel   QQ：12345";
    aboutLabel.textColour = {255, 0, 0};
    aboutLabel.background = Colour{128, 224, 0};
    aboutLabel.border = ControlEdge::sunken;
    aboutLabel.horizontal = HorizontalAlignment::centred;
    aboutLabel.vertical = VerticalAlignment::centred;
    aboutLabel.wordWrap = true;
    // The button is the only tab stop here, so Tab leads from it back to itself: (0 + 1) % 1 is 0.
    about.controls = {
        control(41, "标签1", 8, 8, 258, 88, aboutLabel),
        control(42, "按钮1", 104, 104, 66, 30, button("确定")),
    };
    return windows;
}

// The stand-in runtime: just enough rules to drive the port like the program does.
class DemoRuntime final : public PortEvents {
public:
    // definitions_ is filled once and not changed afterwards, so the references and pointers that
    // open works with keep pointing at live elements.
    explicit DemoRuntime(Port& port) : port_(port), definitions_(makeDefinitions()) {}

    // The sink is set before the first window exists, so that notifications raised during creation
    // already have a receiver. The result is the exit code of the program.
    int run() {
        port_.setEventSink(this);
        port_.enterProgramFolder();
        owner_ = port_.createHiddenOwner();
        board_ = open(definitions_[0], 0);
        for (;;) {
            while (port_.peekMessage() == NextMessage::none) port_.waitForMessage();
            // A value comes back only when the loop is to end; otherwise the next message is
            // awaited. destroyed asks for that end with postQuit(0) when the board window goes.
            if (auto code = port_.takeAndDispatchMessage()) return *code;
        }
    }

    void clicked(NativeHandle control) override {
        log("clicked", control);
        if (control == named(board_, "按钮1")) openModal(definitions_[1]);
        if (control == named(board_, "按钮2")) {
            const NativeHandle box = named(board_, "编辑框1");
            // "×" is two bytes in GBK and one unit in UTF-16: the caret goes behind byte 5.
            port_.setControlText(box, "7×2=");
            port_.setSelection(box, {static_cast<std::int32_t>(port_.controlText(box).size()), 0});
            port_.setFocus(box);
            // Read back after the focus has moved, so the log shows the selection that really
            // remains: "selection 5 0" if focusing leaves the caret alone.
            const Selection selection = port_.selection(box);
            std::printf("selection %d %d\n", selection.start, selection.length);
            std::fflush(stdout);
        }
        // If this same click has just opened the verdict window, modal_ is already set here. That
        // does no harm, because the 按钮1 in that window has another handle than the board's.
        if (modal_ && control == named(modal_, "按钮1")) closeModal();
    }
    void menuCommand(NativeHandle window, std::int32_t position) override {
        std::printf("menuCommand %s %d\n", nameOf(window).c_str(), position);
        std::fflush(stdout);
        if (window == board_ && position == 1) openModal(definitions_[2]);
    }
    // Keeps the activation on the modal window: when the board becomes active while one is open,
    // it is passed on. When a window loses activation, the control that had the focus is
    // remembered, provided it belongs to that window, and gotFocus gives the focus back to it
    // later.
    void activationChanged(NativeHandle window, bool active) override {
        std::printf("activation %s %d\n", nameOf(window).c_str(), active ? 1 : 0);
        std::fflush(stdout);
        if (active && window == board_ && modal_) port_.activateWindow(modal_);
        if (!active && windows_.count(window)) {
            const NativeHandle focused = port_.focus();
            // count is asked first because operator[] would add an empty entry for a handle that
            // is no known control.
            if (controls_.count(focused) && controls_[focused].window == window) remembered_[window] = focused;
        }
    }
    // A window that gets the focus itself passes it on, first to the control remembered at its
    // deactivation, if that still exists, otherwise to its first tab stop. With neither, the focus
    // stays on the window.
    void gotFocus(NativeHandle handle) override {
        log("gotFocus", handle);
        if (!windows_.count(handle)) return;  // a control
        const NativeHandle window = handle;
        auto remembered = remembered_.find(window);
        if (remembered != remembered_.end() && port_.windowExists(remembered->second)) {
            // The handle is copied out because erase invalidates the iterator. The entry is gone
            // before setFocus, which may call back into this method, and it serves only once.
            const NativeHandle target = remembered->second;
            remembered_.erase(remembered);
            port_.setFocus(target);
            return;
        }
        const auto stops = tabStops(window);
        if (!stops.empty()) port_.setFocus(stops.front());
    }
    void lostFocus(NativeHandle handle) override { log("lostFocus", handle); }
    void contentChanged(NativeHandle control) override { log("contentChanged", control); }
    // Returns true for the keys it deals with and false for those it leaves alone. Key::other is
    // turned away before logging, so ordinary typing leaves no key lines.
    bool keyPressed(NativeHandle target, KeyStroke stroke) override {
        if (stroke.key == Key::other) return false;
        // Indexed by the value of Key, so the names must keep the order of its enumerators.
        static const char* const names[] = {"tab", "enter", "escape", "other"};
        std::printf("key %s %s%s%s%s\n", names[static_cast<int>(stroke.key)], nameOf(target).c_str(),
                    stroke.shift ? " shift" : "", stroke.ctrl ? " ctrl" : "", stroke.alt ? " alt" : "");
        std::fflush(stdout);
        const NativeHandle window = windowOf(target);
        if (!window) return false;
        if (stroke.key == Key::tab) {
            const auto stops = tabStops(window);
            if (stops.empty()) return true;
            std::size_t at = 0;
            while (at < stops.size() && stops[at] != target) ++at;
            const std::size_t count = stops.size();
            // A target that is no tab stop leads to the first one. Adding count before subtracting
            // 1 keeps the unsigned value from going below zero. With ten stops, Shift+Tab from 0
            // gives (0 + 10 - 1) % 10 = 9, and Tab from 9 gives 10 % 10 = 0.
            const std::size_t next = at == count ? 0 : (stroke.shift ? at + count - 1 : at + 1) % count;
            port_.setFocus(stops[next]);
            return true;
        }
        if (stroke.key == Key::escape && !stroke.shift && !stroke.ctrl && !stroke.alt) {
            // Esc takes the same way as a close request from the port, so it is logged as
            // closeRequested too.
            closeRequested(window);
            return true;
        }
        // Enter is logged and reported as handled, but presses no button.
        if (stroke.key == Key::enter) return true;
        return false;
    }
    void closeRequested(NativeHandle window) override {
        log("closeRequested", window);
        if (window == modal_)
            closeModal();
        else if (window == board_)
            port_.destroyWindow(board_);
    }
    // The records of a window are not removed when it closes, so its name can still be found for
    // this line. Only the board's end stops the program.
    void destroyed(NativeHandle window) override {
        log("destroyed", window);
        if (window == board_) port_.postQuit(0);
    }
    // Like the runtime, it hears of a move only when the place changed: the port repeats them.
    void placed(NativeHandle window, WindowGeometry where) override { last_[window] = where; }
    void moved(NativeHandle window, WindowGeometry where) override {
        // Stores the new place and compares it with the one before, which placed supplied at
        // first. Only left and top count, so a change of size alone is not logged as a move.
        const WindowGeometry before = std::exchange(last_[window], where);
        if (before.left != where.left || before.top != where.top) log("moved", window);
    }
    void resized(NativeHandle window, WindowGeometry) override { log("resized", window); }
    void posted(NativeHandle window, std::uintptr_t payload) override {
        // The payload is as wide as a pointer, so it is cast to the type that %llu expects on both
        // 32-bit and 64-bit builds.
        std::printf("posted %s %llu\n", nameOf(window).c_str(), static_cast<unsigned long long>(payload));
        std::fflush(stdout);
    }

private:
    std::map<NativeHandle, WindowGeometry> last_;
    struct ControlInfo {
        NativeHandle window;
        std::string name;
        bool tabStop;
    };

    // Creates the window, then its controls in the order of the definition, and shows it last. By
    // then the tab stops are recorded, and gotFocus can find the first one.
    NativeHandle open(const WindowDefinition& definition, NativeHandle owner) {
        const ScreenSize screen = port_.screenSize();
        Port::WindowCreation creation;
        creation.definition = &definition;
        // Centres the window by whole pixels: on a screen 1920 wide the board, 358 wide, starts at
        // (1920 - 358) / 2 = 781.
        creation.left = (screen.width - definition.settings.width) / 2;
        creation.top = (screen.height - definition.settings.height) / 2;
        creation.owner = owner;
        // A fifth of the shorter side, rounded down. For the verdict window, 176 by 174, that is
        // the smaller of 35 and 34, so 34.
        creation.cornerEllipse = std::min(definition.settings.width / 5, definition.settings.height / 5);
        creation.menu = menuTree(definition.menu);
        const NativeHandle window = port_.createWindow(creation);
        // The name is known only from here on. A notification that arrives while createWindow is
        // still running is logged as "unknown".
        windows_[window] = definition.name;
        std::printf("created %s\n", definition.name);
        for (const ControlDefinition& control : definition.controls) {
            const NativeHandle handle = port_.createControl(window, controlRecord(control));
            const bool takesFocus = kindTakesFocus(control.kind());
            controls_[handle] = {window, control.name, takesFocus && control.tabStop};
            order_[window].push_back(handle);
        }
        std::fflush(stdout);
        port_.showWindow(window, ShowCommand::show);
        return window;
    }

    // Allows one modal window at a time: a further request is ignored while one is open. It does
    // not wait for the window to close, as the loop in run serves both windows. The board is
    // disabled only after the new window is shown.
    void openModal(const WindowDefinition& definition) {
        if (modal_) return;
        modal_ = open(definition, owner_);
        port_.enableWindow(board_, false);
    }
    void closeModal() {
        // The board is enabled before the modal window goes, so that it can take the activation; a
        // disabled window could not.
        port_.enableWindow(board_, true);
        const NativeHandle closing = modal_;
        // Cleared before destroyWindow, because the board may be activated during that call. With
        // modal_ still set, activationChanged would send the activation back to the closing
        // window.
        modal_ = 0;
        port_.destroyWindow(closing);
    }

    std::vector<NativeHandle> tabStops(NativeHandle window) {
        std::vector<NativeHandle> stops;
        for (NativeHandle control : order_[window])
            if (controls_[control].tabStop) stops.push_back(control);
        return stops;
    }
    // Gives 0 when the window has no control of that name. No real handle equals 0, so the
    // comparisons in clicked simply fail then.
    NativeHandle named(NativeHandle window, const std::string& name) {
        for (NativeHandle control : order_[window])
            if (controls_[control].name == name) return control;
        return 0;
    }
    NativeHandle windowOf(NativeHandle handle) {
        if (windows_.count(handle)) return handle;
        auto control = controls_.find(handle);
        return control == controls_.end() ? 0 : control->second.window;
    }
    // Windows are logged by their name, controls as window.control, for example BoardWindow.编辑框1.
    // Handle 0 gives "none", any other handle without a record "unknown".
    std::string nameOf(NativeHandle handle) {
        if (auto window = windows_.find(handle); window != windows_.end()) return window->second;
        if (auto control = controls_.find(handle); control != controls_.end())
            return windows_[control->second.window] + "." + control->second.name;
        return handle ? "unknown" : "none";
    }
    void log(const char* what, NativeHandle handle) {
        // Names are GBK; the log is for the suite, which compares them as bytes.
        std::printf("%s %s\n", what, nameOf(handle).c_str());
        // Output to a pipe is buffered in blocks. Flushing each line lets a reader see it while
        // the program still runs.
        std::fflush(stdout);
    }

    Port& port_;
    std::vector<WindowDefinition> definitions_;
    // 0 stands for no window. modal_ doubles as the sign that the verdict or about window is open.
    NativeHandle owner_ = 0, board_ = 0, modal_ = 0;
    std::map<NativeHandle, std::string> windows_;
    std::map<NativeHandle, ControlInfo> controls_;
    std::map<NativeHandle, std::vector<NativeHandle>> order_;
    // From a window to the control that had the focus when it was deactivated. The entry is used
    // up when the focus returns.
    std::map<NativeHandle, NativeHandle> remembered_;
};

}  // namespace

int main() {
    // The port reports to this object, so it has to live as long as messages are dispatched; as a
    // local of main it outlasts run.
    DemoRuntime runtime(platformPort());
    return runtime.run();
}
