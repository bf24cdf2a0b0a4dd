// The Win32 port's windows and controls, made from the runtime's records with the port's own
// window classes, and what they hold: shown or not, enabled or not, texts and selections.
#include <windows.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/definitions/layout.h"
#include "runtime/platform/win32/dpi.h"
#include "runtime/platform/win32/fonts.h"
#include "runtime/platform/win32/text_codec.h"
#include "runtime/platform/win32/win32_port.h"

namespace win32_port {

namespace {

constexpr wchar_t windowClass[] = L"QuenvoWindow";
constexpr wchar_t ownerClass[] = L"QuenvoOwner";
constexpr wchar_t labelClass[] = L"QuenvoLabel";
constexpr wchar_t pictureClass[] = L"QuenvoPicture";

}  // namespace

// A window's or control's whole text.
std::wstring windowText(HWND hwnd) {
    // The extra unit is for the terminating zero. The reported length may be larger than the text,
    // so the string is then cut to the count really copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}
// Where the window stands and its client size, as the runtime measures moves and resizes.
WindowGeometry geometryOf(HWND hwnd) {
    // The place comes from the outer frame in screen coordinates, the size from the client area. A
    // client rectangle starts at (0, 0), so its right and bottom are the width and height.
    RECT outer, client;
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    return {outer.left, outer.top, client.right, client.bottom};
}

// A popup of no size and without WS_VISIBLE, so creating it shows nothing. WS_EX_TOOLWINDOW keeps
// it out of the taskbar and the Alt+Tab list.
NativeHandle Win32Port::createHiddenOwner() {
    registerClasses();
    return handleOf(CreateWindowExW(WS_EX_TOOLWINDOW, ownerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    instance(), nullptr));
}

// Creates the window hidden, as the style lacks WS_VISIBLE; showWindow brings it up. The order is
// fixed: fill the state, create at the system's scale, report the place, apply the shape, and only
// then correct the scale if the monitor has another. Returns 0 when the window cannot be made.
NativeHandle Win32Port::createWindow(const WindowCreation& creation) {
    registerClasses();
    DWORD style = WS_CLIPCHILDREN, exStyle = 0;
    switch (creation.border) {
        case WindowBorder::none: style |= WS_POPUP; break;
        // A narrow window also needs the caption that the fixed border adds, hence the fall
        // through.
        case WindowBorder::narrowFixed: exStyle |= WS_EX_TOOLWINDOW; [[fallthrough]];
        case WindowBorder::fixed: style |= WS_CAPTION; break;
    }
    if (creation.closeBox) style |= WS_SYSMENU;
    if (creation.minimizeBox) style |= WS_MINIMIZEBOX;
    if (creation.maximizeBox) style |= WS_MAXIMIZEBOX;
    if (creation.alwaysOnTop) exStyle |= WS_EX_TOPMOST;

    // The state is filled before the window exists, because CreateWindowExW already sends messages
    // to the window procedure before it returns.
    auto state = std::make_unique<WindowState>();
    state->background = colorRef(creation.background);
    state->mode = creation.backgroundPicture.mode;
    state->picture.bytes = creation.backgroundPicture.picture.bytes;
    state->picture.background = state->background;
    state->dragAnywhere = creation.dragAnywhere;
    state->keepTitleActive = creation.keepTitleActive;
    state->movable = creation.movable;
    // Width and height are kept as defined at 96 dpi; the scaled values are worked out where they
    // are needed.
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
        // Takes the dpi as a parameter because a window may be centred twice, for the system's
        // scale and for its monitor's. At 144 dpi a 400 by 300 window is centred as one of 600 by
        // 450.
        const ScreenPoint point = centredOnScreen(scaled(creation.width, atDpi), scaled(creation.height, atDpi),
                                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        return POINT{point.x, point.y};
    };
    const POINT place =
        creation.centred ? centredPlace(dpi) : POINT{scaled(creation.left, dpi), scaled(creation.top, dpi)};

    // buildMenu returns null if CreateMenu failed, and the window is then made without a menu.
    HMENU menu = creation.menu.empty() ? nullptr : buildMenu(creation.menu, CreateMenu());
    const std::wstring title = wideFromGbk(creation.title);
    // The window takes the state over at WM_NCCREATE and frees it at WM_NCDESTROY, also when
    // its creation fails after that; until then it stays here. One owner at every moment.
    ++creating_;
    // The last argument is the address of the unique_ptr itself, not of the state, so that the
    // window procedure can move the ownership out of it.
    HWND hwnd = CreateWindowExW(exStyle, windowClass, title.c_str(), style, place.x, place.y,
                                scaled(creation.width, dpi), scaled(creation.height, dpi),
                                hwndOf(creation.owner), menu, instance(), &state);
    // A count and not a flag: a creation that starts inside another one does not end the outer
    // one's mark.
    --creating_;
    if (!hwnd) {
        if (menu && IsMenu(menu)) DestroyMenu(menu);  // a window that got far enough took it along
        return 0;
    }
    // The local pointer has given the state away by now, so it is fetched back from the window.
    WindowState& kept = *windowState(hwnd);
    if (sink_) sink_->placed(handleOf(hwnd), geometryOf(hwnd));
    applyShape(hwnd, kept);
    if (const int shownAt = dpiOf(hwnd); shownAt != dpi) {
        // Its monitor's scale is not the system's (changed since sign-in, or another monitor):
        // a centred window is centred again by its final size, not left where its first was.
        const POINT again = centredPlace(shownAt);
        // The rectangle is built from the new corner and the new size, and is handed over only for
        // a centred window; others pass null.
        const RECT final{again.x, again.y, again.x + scaled(creation.width, shownAt),
                         again.y + scaled(creation.height, shownAt)};
        rescale(hwnd, kept, shownAt, creation.centred ? &final : nullptr);
    }
    // Without SC_MOVE in its system menu the window cannot be dragged by its caption.
    // GetSystemMenu with FALSE gives this window's own copy, so other windows keep the item.
    if (!creation.movable && (style & WS_SYSMENU)) DeleteMenu(GetSystemMenu(hwnd, FALSE), SC_MOVE, MF_BYCOMMAND);
    return handleOf(hwnd);
}

// Makes a child of a window that createWindow made, and puts the control's state into that
// window's list. The state stays in the local pointer until the control exists, so a failed
// creation leaves no entry in the list.
NativeHandle Win32Port::createControl(NativeHandle window, const ControlRecord& record) {
    // IsWindow is asked first, so no state is looked up for a handle whose window is gone.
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
                // ES_WANTRETURN lets Enter start a new line even where dialog handling would take
                // the key. There is no ES_AUTOHSCROLL here, so long lines wrap at the edge of the
                // box.
                style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
                if (record.scrollBars) style |= WS_VSCROLL;
            } else {
                // Without this style, typing would stop once the text filled the width of the box.
                style |= ES_AUTOHSCROLL;
            }
            // An edit box hides its selection when it loses the focus unless told otherwise, so
            // the style is set for the opposite wish.
            if (!record.hideSelection) style |= ES_NOHIDESEL;
            if (record.input == InputMode::readOnly) style |= ES_READONLY;
            if (record.input == InputMode::password) style |= ES_PASSWORD;
            if (record.input == InputMode::numbersOnly) style |= ES_NUMBER;
            // A system edit box is painted with a brush supplied from outside, so one is made here
            // and kept with the state; the other kinds get none.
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
            // The alignment is a set of DrawText flags. A label centred both ways without wrapping
            // ends up with DT_CENTER, DT_SINGLELINE and DT_VCENTER.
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
            // Only the encoded bytes and the choices for decoding them are noted at this point; no
            // bitmap is made here.
            state->picture.bytes = record.picture.picture.bytes;
            state->picture.background = state->background;
            state->picture.animate = record.picture.animate;
            state->accessible = {ROLE_SYSTEM_GRAPHIC, wideFromGbk(record.accessibleName)};
            break;
    }
    if (record.tabStop) style |= WS_TABSTOP;
    // The dpi is the window's and not the system's, since createWindow may already have rescaled
    // the window for its monitor.
    state->dpi = owner->dpi;
    // The numbers at 96 dpi are kept beside the scaled ones, so that a change of scale can start
    // from them and not from pixels rounded before.
    state->defined = {record.left, record.top, record.width, record.height};
    state->definedFont = record.font;
    state->font = fontFor(record.font, state->dpi);
    // The size is taken from the scaled edges. At 144 dpi, left 5 and width 5 give edges 8 and 15,
    // so 7 pixels; the width scaled by itself would be 8 and cover the first pixel of a neighbour
    // that starts at 10.
    const RECT place = scaledRect(record.left, record.top, record.width, record.height, state->dpi);

    ++creating_;
    // For a child window the menu argument carries the control's id, cut to 16 bits because
    // WM_COMMAND has only that much room for it. The state is lent here as a plain pointer, unlike
    // in createWindow.
    HWND hwnd = CreateWindowExW(exStyle, className, text.c_str(), style, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, hwndOf(window),
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(record.id & 0xFFFF)), instance(),
                                state.get());
    if (hwnd) {
        state->hwnd = hwnd;
        // System controls draw with the old system font until they are given another.
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
        const bool edit = record.kind == ControlKind::editBox;
        // Only an edit box with something to replace in what it reports gets a procedure of its
        // own. The state and the system's procedure are stored before the switch, so that both are
        // in place when the first message reaches namedEditProcedure.
        if (edit && state->accessible.replaces()) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
            state->systemProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(namedEditProcedure));
        }
        if (edit) {
            // A limit of zero or less leaves the system's own in force. The limit holds for typing
            // and does not shorten text already in the box.
            if (record.maxLength > 0) SendMessageW(hwnd, EM_SETLIMITTEXT, static_cast<WPARAM>(record.maxLength), 0);
            // The record's selection is converted against the text in the box, so the text has to
            // be there first.
            setSelection(handleOf(hwnd), {record.selectionStart, record.selectionLength});
        }
    }
    // The mark stays up over the font, limit and selection messages too, not just over the
    // creation.
    --creating_;
    if (!hwnd) return 0;
    // The plain pointer is taken before the move empties the local one. It stays valid as the list
    // grows, because the list holds pointers and the state itself does not move.
    ControlState* kept = state.get();
    owner->controls.push_back(std::move(state));
    // IsWindowVisible is false as long as the parent is hidden, so a picture in a window not yet
    // shown is not started here.
    if (kept->kind == ControlKind::pictureBox && IsWindowVisible(hwnd)) startAnimation(*kept);
    return handleOf(hwnd);
}

void Win32Port::showWindow(NativeHandle window, ShowCommand command) {
    // Indexed by the numeric value of ShowCommand, so the entries must stay in the order of that
    // enumeration.
    static constexpr int commands[] = {SW_SHOW, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_RESTORE};
    ShowWindow(hwndOf(window), commands[static_cast<int>(command)]);
}
void Win32Port::destroyWindow(NativeHandle window) { DestroyWindow(hwndOf(window)); }
bool Win32Port::windowExists(NativeHandle window) { return window && IsWindow(hwndOf(window)); }
bool Win32Port::isMinimized(NativeHandle window) { return IsIconic(hwndOf(window)); }
// True only if the parents are visible as well: a control in a hidden window counts as not
// visible.
bool Win32Port::isVisible(NativeHandle window) { return IsWindowVisible(hwndOf(window)); }
bool Win32Port::isEnabled(NativeHandle window) { return IsWindowEnabled(hwndOf(window)); }
void Win32Port::enableWindow(NativeHandle window, bool enabled) { EnableWindow(hwndOf(window), enabled); }

std::string Win32Port::controlText(NativeHandle control) { return gbkFromWide(windowText(hwndOf(control))); }
void Win32Port::setControlText(NativeHandle control, std::string_view text) {
    // The box reports EN_CHANGE for the replacement at once; the runtime raises that itself.
    replacingText_ = true;
    SetWindowTextW(hwndOf(control), wideFromGbk(text).c_str());
    replacingText_ = false;
}

// The positions are received through pointers because the message's return value has just 16 bits
// for each. They count UTF-16 units and are turned into GBK bytes by the offsets of the current
// text: in "A中B", units 1 to 2 are bytes 1 to 3.
Selection Win32Port::selection(NativeHandle control) {
    DWORD start = 0, end = 0;
    SendMessageW(hwndOf(control), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return gbkSelectionOfUnits(gbkOffsetsOfUnits(windowText(hwndOf(control))), start, end);
}
void Win32Port::setSelection(NativeHandle control, Selection selection) {
    const UnitRange units = unitsOfGbkSelection(gbkOffsetsOfUnits(windowText(hwndOf(control))), selection);
    SendMessageW(hwndOf(control), EM_SETSEL, static_cast<WPARAM>(units.start), static_cast<LPARAM>(units.end));
    // EM_SETSEL does not scroll by itself, so the caret is brought into view separately.
    SendMessageW(hwndOf(control), EM_SCROLLCARET, 0, 0);
}

// A command reports its position among all the definition's items.
HMENU Win32Port::buildMenu(const std::vector<MenuNode>& items, HMENU into) {
    // Covers a failed CreateMenu in the caller, whose result is passed in unchecked.
    if (!into) return nullptr;
    for (const MenuNode& item : items) {
        const std::wstring caption = wideFromGbk(item.caption);
        const UINT flags = MF_STRING | (item.enabled ? 0 : MF_GRAYED) | (item.checked ? MF_CHECKED : 0);
        // A negative command marks an item that opens a submenu. Its popup is filled by a
        // recursive call before it is appended; from then on it belongs to the menu above and is
        // destroyed with it.
        if (item.command < 0) {
            HMENU popup = CreatePopupMenu();
            if (popup) AppendMenuW(into, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(buildMenu(item.items, popup)), caption.c_str());
        } else {
            AppendMenuW(into, flags, static_cast<UINT_PTR>(item.command), caption.c_str());
        }
    }
    return into;
}

// Both createHiddenOwner and createWindow call this, so it does not matter which comes first.
// createControl needs no call, because it requires a window that already exists.
void Win32Port::registerClasses() {
    if (classesRegistered_) return;
    classesRegistered_ = true;
    HINSTANCE module = instance();
    // The program icon comes from the resource script; without it the system's default serves.
    HICON big = LoadIconW(module, L"DEFAULT_ICON");
    // LoadIconW gives just the large standard size, so the small icon is loaded at the size the
    // system asks for. If that fails, Windows derives a small one from the large.
    HICON small = static_cast<HICON>(LoadImageW(module, L"DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    HCURSOR arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));

    auto registerClass = [&](const wchar_t* name, WNDPROC procedure, bool withIcons, HCURSOR cursor) {
        // The zeroed structure leaves the class without a background brush, so the system erases
        // nothing by itself and painting the background falls to the window procedure.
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
    // The owner is created without being shown, so it needs no cursor.
    registerClass(ownerClass, ownerProcedure, true, nullptr);
    registerClass(labelClass, drawnControlProcedure, false, arrow);
    registerClass(pictureClass, drawnControlProcedure, false, arrow);
}

}  // namespace win32_port
