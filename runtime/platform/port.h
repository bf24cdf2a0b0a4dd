// The port: the few things a window system must do itself for the runtime, and the notifications it
// sends back. Every rule of the window layer (definitions, destroy requests, modal state, the focus
// rule, Tab/Enter/Esc, event tables, suppression, quit on the last window) lives above this line,
// in runtime/window_layer; an implementation only does what it is asked and reports
// what happened, in the order the platform does it. One implementation per window system: win32/
// for the Windows programs, qt/ for the Linux desktop one, web/ for the browser, headless/ for the
// native tests. Texts cross this boundary as GBK bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/definitions/definitions.h"
#include "runtime/definitions/accessible_names.h"
#include "runtime/definitions/control_record.h"
#include "runtime/definitions/menu_tree.h"

// A platform window or control; 0 is none. Only the port knows what it stands for.
using NativeHandle = std::uintptr_t;

struct ScreenSize {
    std::int32_t width = 0, height = 0;
};

enum class ShowCommand { show, showMinimized, showMaximized, restore };

enum class Key { tab, enter, escape, other };
struct KeyStroke {
    Key key = Key::other;
    bool shift = false, ctrl = false, alt = false;
    bool repeat = false;  // the key was down already: the platform's auto-repeat of a held key
};

struct Selection {
    std::int32_t start = 0, length = 0;  // in GBK bytes
};

// A selection within a text of that length: negative positions count as 0, positions beyond the
// end as the end.
inline Selection clampedSelection(Selection selection, std::int32_t textLength) {
    const std::int64_t start = std::clamp<std::int64_t>(selection.start, 0, textLength);
    const std::int64_t end = std::clamp<std::int64_t>(start + std::max(selection.length, 0), start, textLength);
    return {static_cast<std::int32_t>(start), static_cast<std::int32_t>(end - start)};
}

enum class NextMessage { none, quit, other };

// Where a top-level window stands (its outer top left) and the size of its client area, in the
// window system's pixels.
struct WindowGeometry {
    std::int32_t left = 0, top = 0, clientWidth = 0, clientHeight = 0;
};

// What a window system reports, on the GUI thread, synchronously while it handles a message or
// a request (showing a window, for example, reports the activation changes as they happen).
class PortEvents {
public:
    virtual void clicked(NativeHandle control) = 0;                      // a push button was clicked
    virtual void menuCommand(NativeHandle window, std::int32_t position) = 0;  // items counted from 0 in menu order
    // After the platform's own handling of an activation change (focus already moved).
    virtual void activationChanged(NativeHandle window, bool active) = 0;
    // A top-level window itself or one of its controls got or lost the keyboard focus.
    virtual void gotFocus(NativeHandle handle) = 0;
    virtual void lostFocus(NativeHandle handle) = 0;
    virtual void contentChanged(NativeHandle control) = 0;  // the user changed an edit box's text
    // A key press about to be delivered to target (the focused control or window); true consumes it.
    virtual bool keyPressed(NativeHandle target, KeyStroke stroke) = 0;
    // Close box, system menu, Alt+F4, or another program's request; disabled windows get it too.
    virtual void closeRequested(NativeHandle window) = 0;
    virtual void destroyed(NativeHandle window) = 0;        // the top-level window is being destroyed
    // Where the port itself put the window: the place and size later reports are measured by.
    virtual void placed(NativeHandle window, WindowGeometry where) = 0;
    // The window system says the window moved or was resized; platforms repeat these (for a window
    // shown for the first time, for one being mapped), and the runtime hears only of a change.
    virtual void moved(NativeHandle window, WindowGeometry where) = 0;
    virtual void resized(NativeHandle window, WindowGeometry where) = 0;
    virtual void posted(NativeHandle window, std::uintptr_t payload) = 0;  // a private message arrived

protected:
    ~PortEvents() = default;
};

class Port {
public:
    // Start-up.
    virtual void setEventSink(PortEvents* sink) = 0;
    virtual void enterProgramFolder() = 0;  // the program file's folder becomes the current directory
    virtual NativeHandle createHiddenOwner() = 0;  // an invisible tool window that owns modal windows
    virtual ScreenSize screenSize() = 0;           // the primary screen, in 96-dpi pixels
    // The largest outer size among the program's windows, told before any is made: a port that
    // chooses its own display scale (the page on a touch screen) fits it to the screen.
    virtual void setLargestWindow(ScreenSize outerSize) = 0;

    // Windows and controls. Created hidden; false/0 on failure.
    // Everything the window system needs, decided by the runtime; all texts GBK.
    struct WindowCreation {
        WindowId id = 0;
        std::string name;   // e.g. MainWindow, for the logs of tests
        std::string title;
        // The frame and caption kind; the ports that draw their own take Windows' metrics for it
        // from windows_metrics.h.
        WindowBorder border = WindowBorder::fixed;
        bool closeBox = false, minimizeBox = false, maximizeBox = false;  // the caption's buttons
        bool movable = true, alwaysOnTop = false, dragAnywhere = false, keepTitleActive = false;
        std::int32_t width = 1, height = 1;  // the outer size, at least 1 x 1
        std::int32_t left = 0, top = 0;      // the outer place, centred already where it is centred
        // Centred on the screen: a port whose pixels are not the runtime's centres again by them.
        bool centred = false;
        std::int32_t cornerEllipse = 0;  // the rounded shape's ellipse size; 0: a plain rectangle
        DefaultableColour background;    // absent: the dialog face
        PictureRecord backgroundPicture;  // the picture behind the controls
        NativeHandle owner = 0;           // 0: none
        std::vector<MenuNode> menu;       // the menu bar's items; none: no menu bar
        AccessibleWindow accessible;      // what a screen reader is told the window is
    };
    virtual NativeHandle createWindow(const WindowCreation& creation) = 0;
    // A child control at its record's place, shown or hidden by its visible flag, activating nothing.
    virtual NativeHandle createControl(NativeHandle window, const ControlRecord& control) = 0;
    virtual void showWindow(NativeHandle window, ShowCommand command) = 0;  // show activates
    virtual void destroyWindow(NativeHandle window) = 0;  // with its controls; reports destroyed()
    virtual bool windowExists(NativeHandle window) = 0;
    virtual bool isMinimized(NativeHandle window) = 0;
    virtual bool isVisible(NativeHandle window) = 0;
    virtual bool isEnabled(NativeHandle window) = 0;
    virtual void enableWindow(NativeHandle window, bool enabled) = 0;
    virtual void activateWindow(NativeHandle window) = 0;
    virtual NativeHandle active() = 0;  // the active window of the thread, or 0
    virtual void repaint(NativeHandle window) = 0;  // paint now what needs painting

    // Focus and edit boxes.
    virtual void setFocus(NativeHandle handle) = 0;
    virtual NativeHandle focus() = 0;  // the window or control with the keyboard focus, or 0
    virtual std::string controlText(NativeHandle control) = 0;
    // Replaces the text without reporting contentChanged(): the runtime raises that itself.
    virtual void setControlText(NativeHandle control, std::string_view text) = 0;
    virtual Selection selection(NativeHandle control) = 0;
    // Clamped to the text (clampedSelection), then set; and scrolls the caret into view.
    virtual void setSelection(NativeHandle control, Selection selection) = 0;

    // The message queue.
    virtual void post(NativeHandle window, std::uintptr_t payload) = 0;  // dropped if the window goes first
    virtual void postQuit(std::int32_t exitCode) = 0;
    virtual NextMessage peekMessage() = 0;  // what the next message is, without taking it
    virtual void waitForMessage() = 0;      // until one is there (the idle phase)
    // Takes the next message; the quit request gives its exit code. Any other message is delivered:
    // key presses go through keyPressed() first, then the platform's own handling reports the rest.
    virtual std::optional<std::int32_t> takeAndDispatchMessage() = 0;

    // Ending.
    virtual void showErrorBox(std::string_view caption, std::string_view text) = 0;  // modal, until closed
    [[noreturn]] virtual void exitProcess(std::int32_t exitCode) = 0;

protected:
    ~Port() = default;
};

// The port of the window system the program is built for; defined by the platform's implementation.
Port& platformPort();
