// The Win32 port's events: the window procedures that turn messages into the runtime's
// notifications, key presses, activation and focus, and the thread's message queue.
#include <windows.h>
#include <oleacc.h>

#include <memory>
#include <optional>

#include "runtime/platform/win32/win32_port.h"

namespace win32_port {

namespace {

constexpr UINT postedMessage = WM_APP + 1;

// A screen reader reads a dialog out when told it opened: the verdict, then its rose, its box and
// its button.
void announceDialog(HWND hwnd, WindowState& state, bool open) {
    if (state.accessible.role != ROLE_SYSTEM_DIALOG || state.dialogOpen == open) return;
    state.dialogOpen = open;
    NotifyWinEvent(open ? EVENT_SYSTEM_DIALOGSTART : EVENT_SYSTEM_DIALOGEND, hwnd, OBJID_WINDOW, CHILDID_SELF);
}

Key keyOf(WPARAM virtualKey) {
    switch (virtualKey) {
        case VK_TAB: return Key::tab;
        case VK_RETURN: return Key::enter;
        case VK_ESCAPE: return Key::escape;
        default: return Key::other;
    }
}

}  // namespace

// An edit box named for screen readers: this procedure stands in front of the system's and
// answers their question for it.
LRESULT CALLBACK namedEditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const ControlState* state = controlState(hwnd);
    if (message == WM_GETOBJECT)
        if (const LRESULT answer = accessibleObjectAnswer(hwnd, wParam, lParam, state->accessible)) return answer;
    return CallWindowProcW(state->systemProcedure, hwnd, message, wParam, lParam);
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
        case WM_ERASEBKGND:
            paintBackground(hwnd, reinterpret_cast<HDC>(wParam), *state);
            return 1;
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

// The hidden owner is never closed: DefWindowProc would destroy it, and with it every window it
// owns, whoever sent the request.
LRESULT CALLBACK ownerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) return 0;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32Port::activateWindow(NativeHandle window) { SetActiveWindow(hwndOf(window)); }
NativeHandle Win32Port::active() { return handleOf(GetActiveWindow()); }

void Win32Port::setFocus(NativeHandle handle) { SetFocus(hwndOf(handle)); }
NativeHandle Win32Port::focus() { return handleOf(GetFocus()); }

void Win32Port::post(NativeHandle window, std::uintptr_t payload) {
    PostMessageW(hwndOf(window), postedMessage, 0, static_cast<LPARAM>(payload));
}
void Win32Port::postQuit(std::int32_t exitCode) { PostQuitMessage(exitCode); }
NextMessage Win32Port::peekMessage() {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) return NextMessage::none;
    return message.message == WM_QUIT ? NextMessage::quit : NextMessage::other;
}
void Win32Port::waitForMessage() { WaitMessage(); }

std::optional<std::int32_t> Win32Port::takeAndDispatchMessage() {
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

}  // namespace win32_port
