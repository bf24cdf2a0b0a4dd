// The port on Win32: real windows and controls, one window procedure that turns messages into the
// runtime's notifications, and the thread's message queue. Wide functions throughout; texts are
// converted from and to GBK at this boundary.
//
// Laid out like every port: win32_startup.cpp (the port's start and end), win32_creation.cpp
// (windows and controls from the runtime's records, and what they hold), win32_events.cpp (the
// window procedures, input, activation and focus, the message queue), win32_drawing.cpp (painting,
// pictures, the display scale). This header holds what they share.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/port.h"
#include "runtime/platform/win32/accessibility.h"
#include "runtime/platform/win32/pictures.h"

namespace win32_port {

inline HWND hwndOf(NativeHandle handle) { return reinterpret_cast<HWND>(handle); }
inline NativeHandle handleOf(HWND hwnd) { return reinterpret_cast<NativeHandle>(hwnd); }
inline COLORREF colorRef(Colour colour) { return RGB(colour.red, colour.green, colour.blue); }
inline COLORREF colorRef(const DefaultableColour& colour) {
    return colour ? colorRef(*colour) : GetSysColor(COLOR_BTNFACE);
}

// A picture decoded when first shown, at the dpi it is shown at. A copy at another scale is
// dropped first, so only what is drawn stays in memory.
struct LazyPicture {
    std::span<const unsigned char> bytes;
    COLORREF background = 0;
    bool animate = false;
    int dpi = 0;  // of the decoded copy; 0 before the first
    PictureStrip decoded;

    const PictureStrip& at(int wantedDpi) {
        if (dpi != wantedDpi && !bytes.empty()) {
            decoded = {};
            decoded = PictureStrip::decode(bytes, background, animate).scaledFor(wantedDpi);
            dpi = wantedDpi;
        }
        return decoded;
    }
};

struct ControlState {
    HWND hwnd = nullptr;
    ControlKind kind = ControlKind::editBox;
    // Its place and font as defined, at 96 dpi, and the dpi it is shown at.
    struct { int left = 0, top = 0, width = 0, height = 0; } defined;
    std::optional<Font> definedFont;
    int dpi = 96;
    HFONT font = nullptr;
    COLORREF textColour = 0, background = 0;
    HBRUSH backgroundBrush = nullptr;  // edit boxes: answers the colour messages
    AccessibleIdentity accessible;
    WNDPROC systemProcedure = nullptr;  // edit boxes: the procedure of the system's class
    // Labels.
    std::vector<Colour> gradient;
    bool dropShadow = false, wordWrap = false;
    UINT alignment = 0;
    // Picture boxes.
    LazyPicture picture;
    PictureMode mode = PictureMode::naturalSize;
    std::size_t frame = 0;
    bool playing = false;

    ~ControlState() {
        if (backgroundBrush) DeleteObject(backgroundBrush);
    }
};

struct WindowState {
    COLORREF background = 0;
    LazyPicture picture;
    PictureMode mode = PictureMode::none;
    // Its outer size and corner ellipse as defined, at 96 dpi, and the dpi it is shown at.
    int width = 0, height = 0, cornerEllipse = 0;
    int dpi = 96;
    bool dragAnywhere = false, keepTitleActive = false, movable = true;
    AccessibleIdentity accessible;  // a role only for a dialog: a frame is the system's own
    bool dialogOpen = false;        // announced to screen readers as open
    std::vector<std::unique_ptr<ControlState>> controls;

    ControlState* control(HWND hwnd) {
        for (auto& state : controls)
            if (state->hwnd == hwnd) return state.get();
        return nullptr;
    }
};

inline WindowState* windowState(HWND hwnd) { return reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

inline ControlState* controlState(HWND hwnd) {
    return reinterpret_cast<ControlState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

class Win32Port final : public Port {
public:
    void setEventSink(PortEvents* sink) override;
    void enterProgramFolder() override;
    NativeHandle createHiddenOwner() override;
    void setLargestWindow(ScreenSize) override;
    ScreenSize screenSize() override;

    NativeHandle createWindow(const WindowCreation& creation) override;
    NativeHandle createControl(NativeHandle window, const ControlRecord& record) override;
    void showWindow(NativeHandle window, ShowCommand command) override;
    void destroyWindow(NativeHandle window) override;
    bool windowExists(NativeHandle window) override;
    bool isMinimized(NativeHandle window) override;
    bool isVisible(NativeHandle window) override;
    bool isEnabled(NativeHandle window) override;
    void enableWindow(NativeHandle window, bool enabled) override;
    void activateWindow(NativeHandle window) override;
    NativeHandle active() override;
    void repaint(NativeHandle window) override;

    void setFocus(NativeHandle handle) override;
    NativeHandle focus() override;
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

    // The notifications, null while a window or control is being made: the runtime does not know
    // its handle yet and raises what creation means itself.
    PortEvents* sinkUnlessCreating() const { return creating_ == 0 ? sink_ : nullptr; }
    bool replacingText() const { return replacingText_; }

private:
    static HINSTANCE instance() { return GetModuleHandleW(nullptr); }

    void registerClasses();
    static HMENU buildMenu(const std::vector<MenuNode>& items, HMENU into);

    PortEvents* sink_ = nullptr;
    int creating_ = 0;
    bool replacingText_ = false;
    bool classesRegistered_ = false;
};

// win32_startup.cpp
Win32Port& thePort();

// win32_creation.cpp
std::wstring windowText(HWND hwnd);
WindowGeometry geometryOf(HWND hwnd);

// win32_events.cpp
LRESULT keepCreationState(HWND hwnd, WPARAM wParam, LPARAM lParam, void* state);
void* creationParameter(LPARAM lParam);
LRESULT CALLBACK topLevelProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ownerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK namedEditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// win32_drawing.cpp
void startAnimation(ControlState& state);
void stopAnimation(ControlState& state);
void applyShape(HWND hwnd, const WindowState& state);
void rescale(HWND hwnd, WindowState& state, int dpi, const RECT* suggested);
void paintBackground(HWND hwnd, HDC dc, WindowState& state);
LRESULT CALLBACK drawnControlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win32_port
