// The port on Win32: real windows and controls, one window procedure that turns messages into the
// runtime's notifications, and the thread's message queue. Wide functions throughout; texts are
// converted from and to GBK at this boundary.
#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "runtime/platform/port.h"
#include "runtime/platform/win32/accessibility.h"
#include "runtime/platform/win32/dpi.h"
#include "runtime/platform/win32/fonts.h"
#include "runtime/platform/win32/pictures.h"
#include "runtime/platform/win32/text_codec.h"
#include "runtime/definitions/layout.h"

namespace {

constexpr wchar_t windowClass[] = L"QuenvoWindow";
constexpr wchar_t ownerClass[] = L"QuenvoOwner";
constexpr wchar_t labelClass[] = L"QuenvoLabel";
constexpr wchar_t pictureClass[] = L"QuenvoPicture";
constexpr UINT postedMessage = WM_APP + 1;
constexpr UINT_PTR animationTimer = 1;

HWND hwndOf(NativeHandle handle) { return reinterpret_cast<HWND>(handle); }
NativeHandle handleOf(HWND hwnd) { return reinterpret_cast<NativeHandle>(hwnd); }
COLORREF colorRef(Colour colour) { return RGB(colour.red, colour.green, colour.blue); }
COLORREF colorRef(const DefaultableColour& colour) {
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

WindowState* windowState(HWND hwnd) { return reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// A window's or control's whole text.
std::wstring windowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}
// Where the window stands and its client size, as the runtime measures moves and resizes.
WindowGeometry geometryOf(HWND hwnd) {
    RECT outer, client;
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    return {outer.left, outer.top, client.right, client.bottom};
}

ControlState* controlState(HWND hwnd) {
    return reinterpret_cast<ControlState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// An edit box named for screen readers: this procedure stands in front of the system's and
// answers their question for it.
LRESULT CALLBACK namedEditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const ControlState* state = controlState(hwnd);
    if (message == WM_GETOBJECT)
        if (const LRESULT answer = accessibleObjectAnswer(hwnd, wParam, lParam, state->accessible)) return answer;
    return CallWindowProcW(state->systemProcedure, hwnd, message, wParam, lParam);
}

// A screen reader reads a dialog out when told it opened: the verdict, then its rose, its box and
// its button.
void announceDialog(HWND hwnd, WindowState& state, bool open) {
    if (state.accessible.role != ROLE_SYSTEM_DIALOG || state.dialogOpen == open) return;
    state.dialogOpen = open;
    NotifyWinEvent(open ? EVENT_SYSTEM_DIALOGSTART : EVENT_SYSTEM_DIALOGEND, hwnd, OBJID_WINDOW, CHILDID_SELF);
}

void startAnimation(ControlState& state) {
    const PictureStrip& picture = state.picture.at(state.dpi);
    if (picture.frameCount() < 2) return;
    state.frame = 0;
    state.playing = true;
    SetTimer(state.hwnd, animationTimer, picture.delayMs(0), nullptr);
    InvalidateRect(state.hwnd, nullptr, FALSE);
}

void stopAnimation(ControlState& state) {
    if (!state.playing) return;
    KillTimer(state.hwnd, animationTimer);
    state.playing = false;
}

// The rounded shape, at the window's scale. The region's right and bottom edges are exclusive: +1
// makes it exactly the window's size.
void applyShape(HWND hwnd, const WindowState& state) {
    if (state.cornerEllipse <= 0) return;
    const int ellipse = scaled(state.cornerEllipse, state.dpi);
    HRGN region = CreateRoundRectRgn(0, 0, scaled(state.width, state.dpi) + 1, scaled(state.height, state.dpi) + 1,
                                     ellipse, ellipse);
    if (region && !SetWindowRgn(hwnd, region, TRUE)) DeleteObject(region);
}

// Everything sized by the display, again at a new dpi: the window (at the place Windows suggests
// when it moved to another monitor), its shape, its controls' places and fonts, and its pictures,
// which are decoded again at the new scale when next drawn.
void rescale(HWND hwnd, WindowState& state, int dpi, const RECT* suggested) {
    state.dpi = dpi;
    if (suggested) {
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(hwnd, nullptr, 0, 0, scaled(state.width, dpi), scaled(state.height, dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    applyShape(hwnd, state);
    for (auto& control : state.controls) {
        control->dpi = dpi;
        const auto& defined = control->defined;
        const RECT place = scaledRect(defined.left, defined.top, defined.width, defined.height, dpi);
        SetWindowPos(control->hwnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        control->font = fontFor(control->definedFont, dpi);
        SendMessageW(control->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control->font), TRUE);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

Key keyOf(WPARAM virtualKey) {
    switch (virtualKey) {
        case VK_TAB: return Key::tab;
        case VK_RETURN: return Key::enter;
        case VK_ESCAPE: return Key::escape;
        default: return Key::other;
    }
}

class Win32Port final : public Port {
public:
    void setEventSink(PortEvents* sink) override { sink_ = sink; }

    void enterProgramFolder() override {
        char path[MAX_PATH + 1] = {};
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string folder(path, length);
        const auto slash = folder.rfind('\\');
        if (slash == std::string::npos) return;
        // "C:" alone would mean the drive's remembered folder: keep the root's backslash.
        folder.resize(slash == 2 && folder[1] == ':' ? slash + 1 : slash);
        SetCurrentDirectoryA(folder.c_str());
    }

    NativeHandle createHiddenOwner() override {
        registerClasses();
        return handleOf(CreateWindowExW(WS_EX_TOOLWINDOW, ownerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                        instance(), nullptr));
    }

    void setLargestWindow(ScreenSize) override {}  // Windows chooses the display scale
    // In 96-dpi pixels, like every size the runtime knows.
    ScreenSize screenSize() override {
        const int dpi = systemDpi();
        return {unscaled(GetSystemMetrics(SM_CXSCREEN), dpi), unscaled(GetSystemMetrics(SM_CYSCREEN), dpi)};
    }

    NativeHandle createWindow(const WindowCreation& creation) override {
        registerClasses();
        DWORD style = WS_CLIPCHILDREN, exStyle = 0;
        switch (creation.border) {
            case WindowBorder::none: style |= WS_POPUP; break;
            case WindowBorder::narrowFixed: exStyle |= WS_EX_TOOLWINDOW; [[fallthrough]];
            case WindowBorder::fixed: style |= WS_CAPTION; break;
        }
        if (creation.closeBox) style |= WS_SYSMENU;
        if (creation.minimizeBox) style |= WS_MINIMIZEBOX;
        if (creation.maximizeBox) style |= WS_MAXIMIZEBOX;
        if (creation.alwaysOnTop) exStyle |= WS_EX_TOPMOST;

        auto state = std::make_unique<WindowState>();
        state->background = colorRef(creation.background);
        state->mode = creation.backgroundPicture.mode;
        state->picture.bytes = creation.backgroundPicture.picture.bytes;
        state->picture.background = state->background;
        state->dragAnywhere = creation.dragAnywhere;
        state->keepTitleActive = creation.keepTitleActive;
        state->movable = creation.movable;
        state->width = creation.width;
        state->height = creation.height;
        state->cornerEllipse = creation.cornerEllipse;
        if (creation.accessible.role == WindowRole::dialog)
            state->accessible = {ROLE_SYSTEM_DIALOG, wideFromGbk(creation.accessible.name)};
        // Made at the system's scale; a window that lands on a monitor of another is scaled again.
        const int dpi = systemDpi();
        state->dpi = dpi;
        // Centred by the scaled size, on the screen's own pixels.
        const auto centredPlace = [&creation](int atDpi) {
            const ScreenPoint point = centredOnScreen(scaled(creation.width, atDpi), scaled(creation.height, atDpi),
                                                      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
            return POINT{point.x, point.y};
        };
        const POINT place =
            creation.centred ? centredPlace(dpi) : POINT{scaled(creation.left, dpi), scaled(creation.top, dpi)};

        HMENU menu = creation.menu.empty() ? nullptr : buildMenu(creation.menu, CreateMenu());
        const std::wstring title = wideFromGbk(creation.title);
        // The window takes the state over at WM_NCCREATE and frees it at WM_NCDESTROY, also when
        // its creation fails after that; until then it stays here. One owner at every moment.
        ++creating_;
        HWND hwnd = CreateWindowExW(exStyle, windowClass, title.c_str(), style, place.x, place.y,
                                    scaled(creation.width, dpi), scaled(creation.height, dpi),
                                    hwndOf(creation.owner), menu, instance(), &state);
        --creating_;
        if (!hwnd) {
            if (menu && IsMenu(menu)) DestroyMenu(menu);  // a window that got far enough took it along
            return 0;
        }
        WindowState& kept = *windowState(hwnd);
        if (sink_) sink_->placed(handleOf(hwnd), geometryOf(hwnd));
        applyShape(hwnd, kept);
        if (const int shownAt = dpiOf(hwnd); shownAt != dpi) {
            // Its monitor's scale is not the system's (changed since sign-in, or another monitor):
            // a centred window is centred again by its final size, not left where its first was.
            const POINT again = centredPlace(shownAt);
            const RECT final{again.x, again.y, again.x + scaled(creation.width, shownAt),
                             again.y + scaled(creation.height, shownAt)};
            rescale(hwnd, kept, shownAt, creation.centred ? &final : nullptr);
        }
        if (!creation.movable && (style & WS_SYSMENU)) DeleteMenu(GetSystemMenu(hwnd, FALSE), SC_MOVE, MF_BYCOMMAND);
        return handleOf(hwnd);
    }

    NativeHandle createControl(NativeHandle window, const ControlRecord& record) override {
        WindowState* owner = IsWindow(hwndOf(window)) ? windowState(hwndOf(window)) : nullptr;
        if (!owner) return 0;
        auto state = std::make_unique<ControlState>();
        state->kind = record.kind;
        const wchar_t* className = L"";
        const std::wstring text = record.kind == ControlKind::pictureBox ? std::wstring() : wideFromGbk(record.text);
        DWORD style = WS_CHILD | (record.visible ? WS_VISIBLE : 0) | (record.enabled ? 0 : WS_DISABLED);
        DWORD exStyle = record.sunkenEdge ? WS_EX_CLIENTEDGE : 0;
        state->textColour = colorRef(record.textColour);
        state->background = colorRef(record.background);

        switch (record.kind) {
            case ControlKind::editBox:
                className = L"EDIT";
                style |= record.horizontal == HorizontalAlignment::centred ? ES_CENTER
                         : record.horizontal == HorizontalAlignment::right ? ES_RIGHT
                                                                            : ES_LEFT;
                if (record.multiLine) {
                    style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
                    if (record.scrollBars) style |= WS_VSCROLL;
                } else {
                    style |= ES_AUTOHSCROLL;
                }
                if (!record.hideSelection) style |= ES_NOHIDESEL;
                if (record.input == InputMode::readOnly) style |= ES_READONLY;
                if (record.input == InputMode::password) style |= ES_PASSWORD;
                if (record.input == InputMode::numbersOnly) style |= ES_NUMBER;
                state->backgroundBrush = CreateSolidBrush(state->background);
                state->accessible.name = wideFromGbk(record.accessibleName);  // its role stays the system's
                break;
            case ControlKind::button:
                className = L"BUTTON";
                // Never a default push button: Enter is the runtime's business.
                // BS_NOTIFY: the button reports its focus changes, like an edit box.
                style |= BS_PUSHBUTTON | BS_NOTIFY;
                style |= record.horizontal == HorizontalAlignment::left    ? BS_LEFT
                         : record.horizontal == HorizontalAlignment::right ? BS_RIGHT
                                                                            : BS_CENTER;
                style |= record.vertical == VerticalAlignment::top      ? BS_TOP
                         : record.vertical == VerticalAlignment::bottom ? BS_BOTTOM
                                                                        : BS_VCENTER;
                break;
            case ControlKind::label:
                className = labelClass;
                state->gradient = record.gradient;
                state->dropShadow = record.dropShadow;
                state->wordWrap = record.wordWrap;
                // Read as the static text it looks like, not as an unknown window's client area, and
                // called by its caption on one line, as on every port.
                state->accessible = {ROLE_SYSTEM_STATICTEXT, wideFromGbk(record.accessibleName)};
                state->alignment = record.horizontal == HorizontalAlignment::centred ? DT_CENTER
                                   : record.horizontal == HorizontalAlignment::right ? DT_RIGHT
                                                                                      : DT_LEFT;
                // DT_VCENTER and DT_BOTTOM work on a single line only; a wrapping label's record says top.
                state->alignment |= record.wordWrap ? DT_WORDBREAK
                                                    : DT_SINGLELINE | (record.vertical == VerticalAlignment::centred  ? DT_VCENTER
                                                                       : record.vertical == VerticalAlignment::bottom ? DT_BOTTOM
                                                                                                                      : DT_TOP);
                break;
            case ControlKind::pictureBox:
                className = pictureClass;
                state->mode = record.picture.mode;
                state->picture.bytes = record.picture.picture.bytes;
                state->picture.background = state->background;
                state->picture.animate = record.picture.animate;
                state->accessible = {ROLE_SYSTEM_GRAPHIC, wideFromGbk(record.accessibleName)};
                break;
        }
        if (record.tabStop) style |= WS_TABSTOP;
        state->dpi = owner->dpi;
        state->defined = {record.left, record.top, record.width, record.height};
        state->definedFont = record.font;
        state->font = fontFor(record.font, state->dpi);
        const RECT place = scaledRect(record.left, record.top, record.width, record.height, state->dpi);

        ++creating_;
        HWND hwnd = CreateWindowExW(exStyle, className, text.c_str(), style, place.left, place.top,
                                    place.right - place.left, place.bottom - place.top, hwndOf(window),
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(record.id & 0xFFFF)), instance(),
                                    state.get());
        if (hwnd) {
            state->hwnd = hwnd;
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
            const bool edit = record.kind == ControlKind::editBox;
            if (edit && state->accessible.replaces()) {
                SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
                state->systemProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
                SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(namedEditProcedure));
            }
            if (edit) {
                if (record.maxLength > 0) SendMessageW(hwnd, EM_SETLIMITTEXT, static_cast<WPARAM>(record.maxLength), 0);
                setSelection(handleOf(hwnd), {record.selectionStart, record.selectionLength});
            }
        }
        --creating_;
        if (!hwnd) return 0;
        ControlState* kept = state.get();
        owner->controls.push_back(std::move(state));
        if (kept->kind == ControlKind::pictureBox && IsWindowVisible(hwnd)) startAnimation(*kept);
        return handleOf(hwnd);
    }

    void showWindow(NativeHandle window, ShowCommand command) override {
        static constexpr int commands[] = {SW_SHOW, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_RESTORE};
        ShowWindow(hwndOf(window), commands[static_cast<int>(command)]);
    }
    void destroyWindow(NativeHandle window) override { DestroyWindow(hwndOf(window)); }
    bool windowExists(NativeHandle window) override { return window && IsWindow(hwndOf(window)); }
    bool isMinimized(NativeHandle window) override { return IsIconic(hwndOf(window)); }
    bool isVisible(NativeHandle window) override { return IsWindowVisible(hwndOf(window)); }
    bool isEnabled(NativeHandle window) override { return IsWindowEnabled(hwndOf(window)); }
    void enableWindow(NativeHandle window, bool enabled) override { EnableWindow(hwndOf(window), enabled); }
    void activateWindow(NativeHandle window) override { SetActiveWindow(hwndOf(window)); }
    NativeHandle active() override { return handleOf(GetActiveWindow()); }
    void repaint(NativeHandle window) override {
        RedrawWindow(hwndOf(window), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

    void setFocus(NativeHandle handle) override { SetFocus(hwndOf(handle)); }
    NativeHandle focus() override { return handleOf(GetFocus()); }

    std::string controlText(NativeHandle control) override { return gbkFromWide(windowText(hwndOf(control))); }
    void setControlText(NativeHandle control, std::string_view text) override {
        // The box reports EN_CHANGE for the replacement at once; the runtime raises that itself.
        replacingText_ = true;
        SetWindowTextW(hwndOf(control), wideFromGbk(text).c_str());
        replacingText_ = false;
    }

    Selection selection(NativeHandle control) override {
        DWORD start = 0, end = 0;
        SendMessageW(hwndOf(control), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return gbkSelectionOfUnits(gbkOffsetsOfUnits(windowText(hwndOf(control))), start, end);
    }
    void setSelection(NativeHandle control, Selection selection) override {
        const UnitRange units = unitsOfGbkSelection(gbkOffsetsOfUnits(windowText(hwndOf(control))), selection);
        SendMessageW(hwndOf(control), EM_SETSEL, static_cast<WPARAM>(units.start), static_cast<LPARAM>(units.end));
        SendMessageW(hwndOf(control), EM_SCROLLCARET, 0, 0);
    }

    void post(NativeHandle window, std::uintptr_t payload) override {
        PostMessageW(hwndOf(window), postedMessage, 0, static_cast<LPARAM>(payload));
    }
    void postQuit(std::int32_t exitCode) override { PostQuitMessage(exitCode); }
    NextMessage peekMessage() override {
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) return NextMessage::none;
        return message.message == WM_QUIT ? NextMessage::quit : NextMessage::other;
    }
    void waitForMessage() override { WaitMessage(); }

    std::optional<std::int32_t> takeAndDispatchMessage() override {
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<std::int32_t>(message.wParam);
        if (got == -1) return std::nullopt;
        if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && sink_) {
            KeyStroke stroke;
            stroke.key = keyOf(message.wParam);
            stroke.shift = GetKeyState(VK_SHIFT) < 0;
            stroke.ctrl = GetKeyState(VK_CONTROL) < 0;
            stroke.alt = GetKeyState(VK_MENU) < 0 || (message.lParam & (1 << 29)) != 0;
            stroke.repeat = (message.lParam & (1 << 30)) != 0;  // the key was down before this press
            if (sink_->keyPressed(handleOf(message.hwnd), stroke)) return std::nullopt;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        return std::nullopt;
    }

    // Converted on the stack: the report may come because the heap has nothing left.
    void showErrorBox(std::string_view caption, std::string_view text) override {
        wchar_t wideCaption[64], wideText[1024];
        wideFromGbkInto(caption, wideCaption);
        wideFromGbkInto(text, wideText);
        MessageBoxW(nullptr, wideText, wideCaption, MB_OK | MB_ICONERROR);
    }
    [[noreturn]] void exitProcess(std::int32_t exitCode) override { ExitProcess(static_cast<UINT>(exitCode)); }

    // The notifications, null while a window or control is being made: the runtime does not know
    // its handle yet and raises what creation means itself.
    PortEvents* sinkUnlessCreating() const { return creating_ == 0 ? sink_ : nullptr; }
    bool replacingText() const { return replacingText_; }

private:
    static HINSTANCE instance() { return GetModuleHandleW(nullptr); }

    void registerClasses();

    // A command reports its position among all the definition's items.
    static HMENU buildMenu(const std::vector<MenuNode>& items, HMENU into) {
        if (!into) return nullptr;
        for (const MenuNode& item : items) {
            const std::wstring caption = wideFromGbk(item.caption);
            const UINT flags = MF_STRING | (item.enabled ? 0 : MF_GRAYED) | (item.checked ? MF_CHECKED : 0);
            if (item.command < 0) {
                HMENU popup = CreatePopupMenu();
                if (popup) AppendMenuW(into, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(buildMenu(item.items, popup)), caption.c_str());
            } else {
                AppendMenuW(into, flags, static_cast<UINT_PTR>(item.command), caption.c_str());
            }
        }
        return into;
    }

    PortEvents* sink_ = nullptr;
    int creating_ = 0;
    bool replacingText_ = false;
    bool classesRegistered_ = false;
};

Win32Port& thePort() {
    static Win32Port port;
    return port;
}

// Both window procedures find their state through the window's user data, set from the creation
// parameters before any other message arrives.
LRESULT keepCreationState(HWND hwnd, WPARAM wParam, LPARAM lParam, void* state) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return DefWindowProcW(hwnd, WM_NCCREATE, wParam, lParam);
}

void* creationParameter(LPARAM lParam) { return reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams; }

LRESULT CALLBACK topLevelProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // From here on the window owns its state (see createWindow).
        auto* holder = static_cast<std::unique_ptr<WindowState>*>(creationParameter(lParam));
        return keepCreationState(hwnd, wParam, lParam, holder->release());
    }
    WindowState* state = windowState(hwnd);
    if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
    PortEvents* sink = thePort().sinkUnlessCreating();
    const NativeHandle self = handleOf(hwnd);

    switch (message) {
        case WM_ERASEBKGND: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            RECT client;
            GetClientRect(hwnd, &client);
            const PictureStrip& picture = state->picture.at(state->dpi);
            const bool tiled = state->mode == PictureMode::tiled && !picture.empty();
            if (!tiled) {
                SetDCBrushColor(dc, state->background);
                FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
            }
            if (tiled)
                picture.drawTiled(dc, client.right, client.bottom);
            else if (state->mode == PictureMode::naturalSize)
                picture.draw(dc, 0, 0, 0, client.right, client.bottom);
            return 1;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (ControlState* control = state->control(reinterpret_cast<HWND>(lParam));
                control && control->backgroundBrush) {
                HDC dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, control->textColour);
                SetBkColor(dc, control->background);
                return reinterpret_cast<LRESULT>(control->backgroundBrush);
            }
            break;
        case WM_COMMAND:
            if (lParam != 0) {
                ControlState* control = state->control(reinterpret_cast<HWND>(lParam));
                if (!control || !sink) return 0;
                const NativeHandle handle = handleOf(control->hwnd);
                switch (control->kind == ControlKind::button || control->kind == ControlKind::editBox ? HIWORD(wParam)
                                                                                                        : -1) {
                    // With BS_NOTIFY the second click of a double click comes as BN_DOUBLECLICKED.
                    case BN_CLICKED:
                    case BN_DOUBLECLICKED:
                        if (control->kind == ControlKind::button) sink->clicked(handle);
                        break;
                    case EN_CHANGE:
                        if (control->kind == ControlKind::editBox && !thePort().replacingText()) sink->contentChanged(handle);
                        break;
                    case EN_SETFOCUS:
                    case BN_SETFOCUS: sink->gotFocus(handle); break;
                    case EN_KILLFOCUS:
                    case BN_KILLFOCUS: sink->lostFocus(handle); break;
                    default: break;
                }
                return 0;
            }
            if (HIWORD(wParam) == 0 && sink) sink->menuCommand(self, LOWORD(wParam));
            return 0;
        case WM_ACTIVATE: {
            // The platform moves the focus first; the runtime hears of the change afterwards.
            const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
            if (sink) sink->activationChanged(self, LOWORD(wParam) != WA_INACTIVE);
            return result;
        }
        case WM_NCACTIVATE:
            if (state->keepTitleActive) wParam = TRUE;
            break;
        case WM_NCHITTEST:
            if (state->dragAnywhere) {
                const LRESULT hit = DefWindowProcW(hwnd, message, wParam, lParam);
                return hit == HTCLIENT ? HTCAPTION : hit;
            }
            break;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_MOVE && !state->movable) return 0;
            break;
        case WM_SETFOCUS:
            if (sink) sink->gotFocus(self);
            return 0;
        case WM_KILLFOCUS:
            if (sink) sink->lostFocus(self);
            return 0;
        case WM_SHOWWINDOW:
            // Announced here, before the activation that follows moves the focus onto the dialog's
            // button, so that a screen reader says which dialog opened before what has the focus.
            if (wParam) announceDialog(hwnd, *state, true);
            // Animations play while their window is on screen.
            for (auto& control : state->controls) {
                if (control->kind != ControlKind::pictureBox) continue;
                if (wParam)
                    startAnimation(*control);
                else
                    stopAnimation(*control);
            }
            break;
        case WM_CLOSE:
            // Closing is the runtime's decision, never DefWindowProc's destroy.
            if (sink) sink->closeRequested(self);
            return 0;
        case WM_WINDOWPOSCHANGED: {
            const UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
            // Also a window shown or hidden without WM_SHOWWINDOW (by SetWindowPos alone).
            if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) announceDialog(hwnd, *state, (flags & SWP_SHOWWINDOW) != 0);
            break;  // DefWindowProc reports the move and the size
        }
        case WM_GETOBJECT:
            if (const LRESULT answer = accessibleObjectAnswer(hwnd, wParam, lParam, state->accessible)) return answer;
            break;
        case WM_DESTROY:
            announceDialog(hwnd, *state, false);  // destroying hides it first; this is in case not
            for (auto& control : state->controls)
                if (control->kind == ControlKind::pictureBox) stopAnimation(*control);
            if (sink) sink->destroyed(self);
            return 0;
        case WM_NCDESTROY:
            // The children are gone by now: their pictures, brushes and states go with the window.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            delete state;
            return DefWindowProcW(hwnd, message, wParam, lParam);
        case WM_MOVE:
            if (sink) sink->moved(self, geometryOf(hwnd));
            return 0;
        case WM_SIZE:
            if (sink) sink->resized(self, geometryOf(hwnd));
            return 0;
        case WM_SETCURSOR:
            // A click on a disabled window (a modal one is open). A window manager raises the
            // window clicked on, disabled or not (wine without its virtual desktop, under X);
            // Windows never brings a disabled window over the modal one, which would hide it:
            // the active window goes back on top.
            if (const UINT mouse = HIWORD(lParam);
                LOWORD(lParam) == static_cast<WORD>(HTERROR) && !IsWindowEnabled(hwnd) &&
                (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)) {
                const HWND active = GetActiveWindow();
                if (active && active != hwnd && IsWindowVisible(active))
                    SetWindowPos(active, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
            break;  // and the default beeps, as at every click on a disabled window
        case WM_DPICHANGED:  // moved to a monitor of another scale
            rescale(hwnd, *state, LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case postedMessage:
            if (sink) sink->posted(self, static_cast<std::uintptr_t>(lParam));
            return 0;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The label's own font, or, where this setup's font is taller than the label was made for (the
// font a system puts in for the default GUI font, rounded up at 125 %, say), the largest smaller
// size at which all of its text shows: a last line cut off is never the answer. A font made for it
// comes back in made, for the caller to delete.
HFONT fittingFont(HDC dc, HFONT font, const std::wstring& text, UINT alignment, int width, int height, HFONT& made) {
    made = nullptr;
    const auto fits = [&](HFONT candidate) {
        SelectObject(dc, candidate);
        RECT needed{0, 0, width, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, alignment | DT_CALCRECT);
        return needed.bottom <= height;
    };
    if (text.empty() || fits(font)) return font;
    LOGFONTW face{};
    TEXTMETRICW metrics{};
    if (!GetObjectW(font, sizeof face, &face) || !GetTextMetricsW(dc, &metrics)) return font;
    const int size = metrics.tmHeight - metrics.tmInternalLeading;  // the character height
    for (int smaller = size - 1; smaller >= size * 3 / 4 && smaller > 0; --smaller) {
        face.lfHeight = -smaller;
        HFONT candidate = CreateFontIndirectW(&face);
        if (!candidate) break;
        if (fits(candidate)) return made = candidate;
        SelectObject(dc, font);
        DeleteObject(candidate);
    }
    return font;  // nothing a little smaller fits: as large as made
}

void paintLabel(HWND hwnd, const ControlState& state) {
    PAINTSTRUCT paint;
    HDC target = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    const int width = client.right, height = client.bottom;
    // Drawn off screen first, so the gradient and the two texts appear at once.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP canvas = CreateCompatibleBitmap(target, std::max(width, 1), std::max(height, 1));
    HGDIOBJ oldBitmap = SelectObject(dc, canvas);
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    if (state.gradient.empty()) {
        SetDCBrushColor(dc, state.background);
        FillRect(dc, &client, brush);
    } else {
        for (int row = 0; row < height; ++row) {
            SetDCBrushColor(dc, colorRef(gradientRowColour(state.gradient, height, row)));
            RECT line{0, row, width, row + 1};
            FillRect(dc, &line, brush);
        }
    }
    const std::wstring text = windowText(hwnd);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, state.font);
    HFONT made = nullptr;
    SelectObject(dc, fittingFont(dc, state.font, text, state.alignment, width, height, made));
    if (state.dropShadow) {
        const int offset = scaled(2, state.dpi);
        RECT shadow{offset, offset, width + offset, height + offset};
        SetTextColor(dc, RGB(0, 0, 0));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &shadow, state.alignment);
    }
    SetTextColor(dc, state.textColour);
    RECT place = client;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, state.alignment);
    BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldFont);
    if (made) DeleteObject(made);
    SelectObject(dc, oldBitmap);
    DeleteObject(canvas);
    DeleteDC(dc);
    EndPaint(hwnd, &paint);
}

void paintPicture(HWND hwnd, ControlState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    const PictureStrip& picture = state.picture.at(state.dpi);
    const bool covered = !picture.empty() && (state.mode == PictureMode::tiled ||
                                              (picture.width() >= client.right && picture.height() >= client.bottom));
    if (!covered || state.mode == PictureMode::none) {
        SetDCBrushColor(dc, state.background);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    if (state.mode == PictureMode::tiled)
        picture.drawTiled(dc, client.right, client.bottom);
    else if (state.mode == PictureMode::naturalSize)
        picture.draw(dc, std::min(state.frame, picture.frameCount() - 1), 0, 0, client.right, client.bottom);
    EndPaint(hwnd, &paint);
}

// Labels and picture boxes draw themselves; their state comes with the creation parameters.
LRESULT CALLBACK drawnControlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return keepCreationState(hwnd, wParam, lParam, creationParameter(lParam));
    ControlState* state = controlState(hwnd);
    if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_ERASEBKGND: return 1;  // WM_PAINT covers everything
        case WM_PAINT:
            if (state->kind == ControlKind::label)
                paintLabel(hwnd, *state);
            else
                paintPicture(hwnd, *state);
            return 0;
        case WM_SETFONT:
            state->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
        case WM_GETOBJECT:
            if (const LRESULT answer = accessibleObjectAnswer(hwnd, wParam, lParam, state->accessible)) return answer;
            break;
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return result;
        }
        case WM_TIMER:
            if (wParam == animationTimer && state->playing) {
                const PictureStrip& picture = state->picture.at(state->dpi);
                state->frame = (state->frame + 1) % std::max<std::size_t>(picture.frameCount(), 1);
                SetTimer(hwnd, animationTimer, picture.frameCount() ? picture.delayMs(state->frame) : 100, nullptr);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_DESTROY:
            stopAnimation(*state);
            return 0;
        case WM_NCDESTROY:
            // The state itself belongs to the window's list and goes with the window.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            state->hwnd = nullptr;
            break;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The hidden owner is never closed: DefWindowProc would destroy it, and with it every window it
// owns, whoever sent the request.
LRESULT CALLBACK ownerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) return 0;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32Port::registerClasses() {
    if (classesRegistered_) return;
    classesRegistered_ = true;
    HINSTANCE module = instance();
    // The program icon comes from the resource script; without it the system's default serves.
    HICON big = LoadIconW(module, L"DEFAULT_ICON");
    HICON small = static_cast<HICON>(LoadImageW(module, L"DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    HCURSOR arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));

    auto registerClass = [&](const wchar_t* name, WNDPROC procedure, bool withIcons, HCURSOR cursor) {
        WNDCLASSEXW windowClassInfo{};
        windowClassInfo.cbSize = sizeof(windowClassInfo);
        windowClassInfo.lpfnWndProc = procedure;
        windowClassInfo.hInstance = module;
        if (withIcons) {
            windowClassInfo.hIcon = big;
            windowClassInfo.hIconSm = small;
        }
        windowClassInfo.hCursor = cursor;
        windowClassInfo.lpszClassName = name;
        RegisterClassExW(&windowClassInfo);
    };
    registerClass(windowClass, topLevelProcedure, true, arrow);
    registerClass(ownerClass, ownerProcedure, true, nullptr);
    registerClass(labelClass, drawnControlProcedure, false, arrow);
    registerClass(pictureClass, drawnControlProcedure, false, arrow);
}

}  // namespace

Port& platformPort() { return thePort(); }
