// The user of the Win32 port: real mouse and keyboard input, synthesized in the process with
// SendInput at the places the windows show their controls, close boxes and menus, so the port
// hears of it as Windows tells it.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/conformance/user.h"

namespace conformance {
namespace {

HWND hwndOf(NativeHandle handle) { return reinterpret_cast<HWND>(handle); }

void send(std::initializer_list<INPUT> inputs) {
    std::vector<INPUT> all(inputs);
    if (SendInput(static_cast<UINT>(all.size()), all.data(), sizeof(INPUT)) != all.size()) stalled("SendInput refused the input");
}

// A button going down or up at a point of the screen. The point goes with the event: the cursor's
// place as the window system last heard of it may still be catching up with an earlier move.
INPUT mouse(DWORD button, POINT at) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // In 65536ths of the screen, rounded up, so that scaling back lands on the pixel itself.
    input.mi.dx = (at.x * 65536 + width - 1) / width;
    input.mi.dy = (at.y * 65536 + height - 1) / height;
    input.mi.dwFlags = button | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

INPUT key(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// A press and release of the left button at a point of the screen.
void clickAt(POINT point) {
    send({mouse(MOUSEEVENTF_LEFTDOWN, point), mouse(MOUSEEVENTF_LEFTUP, point)});
}

POINT centreOf(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// Where a click on a control lands: its centre, unless windows in front of its own cover part of
// it (a modal window over a disabled one); then the spot of it farthest from their edges and its
// own, the centre's nearest among equals. A spot closer than a few pixels would let a frame a
// pixel wider move the click off the control, onto the window in front, where a click reaching
// nothing proves nothing.
POINT clickPointOf(HWND control) {
    RECT place;
    GetWindowRect(control, &place);
    std::vector<RECT> inFront;
    for (HWND window = GetWindow(GetAncestor(control, GA_ROOT), GW_HWNDPREV); window;
         window = GetWindow(window, GW_HWNDPREV)) {
        RECT outer, overlap;
        if (IsWindowVisible(window) && GetWindowRect(window, &outer) && IntersectRect(&overlap, &outer, &place))
            inFront.push_back(outer);
    }
    const POINT centre = centreOf(place);
    if (inFront.empty()) return centre;
    constexpr long wellClear = 6;
    POINT best{};
    long bestClearance = -1, bestFromCentre = 0;
    for (long y = place.top; y < place.bottom; ++y)
        for (long x = place.left; x < place.right; ++x) {
            long clearance = std::min({x - place.left, place.right - 1 - x, y - place.top, place.bottom - 1 - y});
            // Pixels between the spot and a window in front, none when it is inside.
            for (const RECT& outer : inFront)
                clearance = std::min(clearance, std::max({outer.left - x, x - outer.right + 1, outer.top - y,
                                                          y - outer.bottom + 1}) - 1);
            const long fromCentre = (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y);
            if (clearance > bestClearance || (clearance == bestClearance && fromCentre < bestFromCentre))
                best = {x, y}, bestClearance = clearance, bestFromCentre = fromCentre;
        }
    if (bestClearance < wellClear) stalled("windows in front leave no spot of the control well clear of their edges");
    return best;
}

// A point of the caption where the window's own hit test finds the close box, searched from the
// right.
POINT closeBoxOf(HWND window) {
    RECT outer;
    GetWindowRect(window, &outer);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    for (int y = outer.top; y < client.y; ++y)
        for (int x = outer.right - 1; x > outer.left; --x)
            if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) return {x, y + 2};
    stalled("the window shows no close box");
}

// A point of the window's client area where a click reaches the window itself, not a control,
// nor a window in front of it.
POINT bareSpotOf(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    for (int y = 2; y < client.bottom; y += 4)
        for (int x = client.right - 3; x > 0; x -= 4) {
            POINT inside{x, y};
            if (ChildWindowFromPointEx(window, inside, CWP_SKIPINVISIBLE) != window) continue;
            POINT screen = inside;
            ClientToScreen(window, &screen);
            if (WindowFromPoint(screen) == window) return screen;
        }
    stalled("the window has no bare spot to click");
}

// The menu: a click on the bar opens the drop-down; once the menu's loop waits for the user, the
// item is clicked. The loop tells its owner so with WM_ENTERIDLE.
HHOOK menuHook = nullptr;
HMENU dropDown = nullptr;
int dropDownItem = -1;

LRESULT CALLBACK watchMenu(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_ENTERIDLE && message->wParam == MSGF_MENU && dropDownItem >= 0) {
        RECT item{};
        if (GetMenuItemRect(nullptr, dropDown, static_cast<UINT>(dropDownItem), &item)) {
            dropDownItem = -1;
            clickAt(centreOf(item));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void chooseMenuItem(HWND window, std::int32_t position) {
    const HMENU bar = GetMenu(window);
    const int topCount = GetMenuItemCount(bar);
    for (int top = 0; top < topCount; ++top) {
        const HMENU popup = GetSubMenu(bar, top);
        if (!popup) continue;
        for (int item = 0; item < GetMenuItemCount(popup); ++item) {
            if (GetMenuItemID(popup, item) != static_cast<UINT>(position)) continue;
            RECT title{};
            GetMenuItemRect(window, bar, static_cast<UINT>(top), &title);
            dropDown = popup;
            dropDownItem = item;
            if (!menuHook) menuHook = SetWindowsHookExW(WH_CALLWNDPROC, watchMenu, nullptr, GetCurrentThreadId());
            clickAt(centreOf(title));
            return;
        }
    }
    stalled("the menu has no command at position " + std::to_string(position));
}

WORD virtualKeyOf(Key key) {
    switch (key) {
        case Key::tab: return VK_TAB;
        case Key::enter: return VK_RETURN;
        case Key::escape: return VK_ESCAPE;
        case Key::other: break;
    }
    return 'A';
}

class Win32User final : public User {
public:
    void reset() override {
        if (menuHook) UnhookWindowsHookEx(menuHook);
        menuHook = nullptr;
        // Input a scenario left in the queue when the program ended (behind a quit request) goes
        // to nobody: its windows are gone.
        for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
    }
    void perform(const Action& action, NativeHandle target) override {
        const HWND hwnd = hwndOf(target);
        switch (action.kind) {
            case Action::click: clickAt(clickPointOf(hwnd)); break;
            case Action::pressKey: {
                const WORD virtualKey = virtualKeyOf(action.key);
                if (action.shift)
                    send({key(VK_SHIFT, false), key(virtualKey, false), key(virtualKey, true), key(VK_SHIFT, true)});
                else
                    send({key(virtualKey, false), key(virtualKey, true)});
                break;
            }
            case Action::pressCloseBox: clickAt(closeBoxOf(hwnd)); break;
            case Action::chooseMenuItem: chooseMenuItem(hwnd, action.position); break;
            case Action::activateFromOutside: clickAt(bareSpotOf(hwnd)); break;
            // As another program sends it.
            case Action::closeFromOutside: PostMessageW(hwnd, WM_CLOSE, 0, 0); break;
            default: break;
        }
    }
    // The input is in the queue once SendInput returns. A minute is no measure of anything: only
    // a program that waits for good gets there.
    void waitForInput(Port&, bool) override {
        if (MsgWaitForMultipleObjectsEx(0, nullptr, 60000, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT)
            stalled("the program waited a minute for input that never came");
    }
};

}  // namespace

PortUnderTest portUnderTest() {
    static Win32User user;
    return {platformPort(), user, "Win32"};
}

}  // namespace conformance
