// The user of the Qt port on an X display with no window manager. Clicks and keys go in through
// Qt's window-system interface (QTest's window events), as the xcb plugin hands X input on: past
// the port's input filters to the widgets. What comes from outside the program comes by X: the
// input focus given to a window (by the user through a window manager, or another program), and
// the close request a window manager sends for its close box.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "runtime/platform/qt/x11_window.h"
#include "runtime/platform/qt/xcb_atom.h"
#include "tests/conformance/user.h"

namespace conformance {
namespace {

const WindowDefinition& definitionOf(WindowId window) {
    const auto definitions = programWindowDefinitions();
    const auto found = std::find_if(definitions.begin(), definitions.end(), [window](const WindowDefinition& d) { return d.id == window; });
    if (found == definitions.end()) stalled("no definition for window " + std::to_string(window));
    return *found;
}

QWidget* topWindow(WindowId window) {
    const QString title = QString::fromLatin1(definitionOf(window).settings.title);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() != Qt::Popup && widget->windowTitle() == title) return widget;
    stalled(std::string("no window on screen is ") + definitionOf(window).name);
}

// A control is where its definition places it, in its window's client area.
QWidget* controlOf(QWidget* window, WindowId id, ElementId element) {
    for (const ControlDefinition& control : definitionOf(id).controls) {
        if (control.id != element) continue;
        const QRect place(control.left, control.top, control.width, control.height);
        for (QWidget* child : window->findChildren<QWidget*>())
            if (!child->isWindow() && child->geometry() == place) return child;
    }
    stalled("no control " + std::to_string(element) + " in window " + std::to_string(id));
}

void clickIn(QWidget* window, QPoint place) {
    QWindow* native = window->windowHandle();
    if (!native) stalled("a window without its native window");
    QTest::mouseClick(native, Qt::LeftButton, Qt::NoModifier, place);
}

// Waits, by processing Qt's events, until X has told the program of the event, and then lets it
// handle what that event queued.
class XWitness final : public QAbstractNativeEventFilter {
public:
    XWitness(std::uint8_t kind, xcb_window_t window) : kind_(kind), window_(window) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~XWitness() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    void await() {
        QElapsedTimer waited;  // a stall guard, not a measure: X answers in milliseconds
        waited.start();
        while (!seen_) {
            if (waited.elapsed() > 60000) stalled("X never told the program of the user's action");
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

private:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & 0x7f;
        if (kind != kind_) return false;
        if (kind == XCB_FOCUS_IN && reinterpret_cast<const xcb_focus_in_event_t*>(event)->event == window_) seen_ = true;
        if (kind == XCB_CLIENT_MESSAGE && reinterpret_cast<const xcb_client_message_event_t*>(event)->window == window_)
            seen_ = true;
        return false;
    }

    std::uint8_t kind_;
    xcb_window_t window_;
    bool seen_ = false;
};

class QtUser final : public User {
public:
    ~QtUser() {
        if (x_) xcb_disconnect(x_);
    }
    void perform(const Action& action, NativeHandle) override {
        switch (action.kind) {
            case Action::click: {
                QWidget* window = topWindow(action.window);
                QWidget* control = controlOf(window, action.window, action.element);
                clickIn(window, control->mapTo(window, control->rect().center()));
                break;
            }
            case Action::pressKey: {
                QTest::keyClick(keyboardWindow(), qtKeyOf(action), modifiersOf(action));
                break;
            }
            case Action::chooseMenuItem: chooseMenuItem(topWindow(action.window), action.position); break;
            case Action::activateFromOutside: {
                const auto window = static_cast<xcb_window_t>(topWindow(action.window)->winId());
                if (inputFocus() == window) break;  // it has it already: X says nothing
                XWitness witness(XCB_FOCUS_IN, window);
                if (windowManagerRunning()) {
                    // The user's own request, as a taskbar sends it: the manager focuses the window.
                    xcb_client_message_event_t event{};
                    event.response_type = XCB_CLIENT_MESSAGE;
                    event.format = 32;
                    event.window = window;
                    event.type = xcbAtom(x(), "_NET_ACTIVE_WINDOW");
                    event.data.data32[0] = 2;  // from a pager or taskbar: the user's doing
                    event.data.data32[1] = XCB_CURRENT_TIME;
                    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x())).data->root;
                    xcb_send_event(x(), 0, root,
                                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                   reinterpret_cast<const char*>(&event));
                } else {
                    xcb_set_input_focus(x(), XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
                }
                xcb_flush(x());
                witness.await();
                break;
            }
            // With no window manager the close box is the request one sends: WM_DELETE_WINDOW.
            case Action::pressCloseBox:
            case Action::closeFromOutside: {
                const auto window = static_cast<xcb_window_t>(topWindow(action.window)->winId());
                XWitness witness(XCB_CLIENT_MESSAGE, window);
                xcb_client_message_event_t event{};
                event.response_type = XCB_CLIENT_MESSAGE;
                event.format = 32;
                event.window = window;
                event.type = xcbAtom(x(), "WM_PROTOCOLS");
                event.data.data32[0] = xcbAtom(x(), "WM_DELETE_WINDOW");
                event.data.data32[1] = XCB_CURRENT_TIME;
                xcb_send_event(x(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
                xcb_flush(x());
                witness.await();
                break;
            }
            default: break;
        }
    }
    // A key pressed while earlier input still waits: queued for the program's loop to take, as X
    // input is, through the port's filters, rather than delivered at once.
    void performBehind(const Action& action, NativeHandle target) override {
        if (action.kind != Action::pressKey) return perform(action, target);
        QWindow* window = keyboardWindow();
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, qtKeyOf(action), modifiersOf(action)));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, qtKeyOf(action), modifiersOf(action)));
    }
    // The actions above are delivered when they return, and what they set off is among Qt's
    // events: those are taken, nothing waited for. Once the user has done everything, the program
    // waits for what is still to come.
    void waitForInput(Port& port, bool acted) override {
        if (acted) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            sinceAction_.start();
            return;
        }
        // A stall guard, not a measure: the program ends within moments of the last action.
        if (sinceAction_.isValid() && sinceAction_.elapsed() > 60000) stalled("the program went on a minute after the last action");
        port.waitForMessage();
    }

private:
    xcb_connection_t* x() {
        if (!x_) x_ = xcb_connect(nullptr, nullptr);
        return x_;
    }

    // Keys go where X sends them, to the window with the input focus, which Qt may not have
    // heard of yet.
    xcb_window_t inputFocus() {
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(x(), xcb_get_input_focus(x()), nullptr);
        const xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_NONE};
        std::free(reply);
        return focus;
    }
    QWindow* keyboardWindow() {
        QWindow* focused = windowWithInputFocus();
        if (!focused) stalled("no window of the program has the keyboard");
        return focused;
    }
    static Qt::Key qtKeyOf(const Action& action) {
        return action.key == Key::tab      ? (action.shift ? Qt::Key_Backtab : Qt::Key_Tab)
               : action.key == Key::enter  ? Qt::Key_Return
               : action.key == Key::escape ? Qt::Key_Escape
                                           : Qt::Key_A;
    }
    static Qt::KeyboardModifiers modifiersOf(const Action& action) {
        return action.shift ? Qt::ShiftModifier : Qt::NoModifier;
    }
    QWindow* windowWithInputFocus() {
        const xcb_window_t focus = inputFocus();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->internalWinId() == focus) return widget->windowHandle();
        return nullptr;
    }

    // A click on the menu bar's title opens the drop-down; a click on the item chooses it.
    static void chooseMenuItem(QWidget* window, std::int32_t position) {
        QMenuBar* bar = window->findChild<QMenuBar*>();
        if (!bar) stalled("the window has no menu bar");
        // Positions count every item of the definition, titles included, from 0.
        std::int32_t at = 0;
        for (QAction* title : bar->actions()) {
            QMenu* dropDown = title->menu();
            ++at;
            if (!dropDown) continue;
            for (QAction* item : dropDown->actions()) {
                if (at++ != position) continue;
                clickIn(window, bar->mapTo(window, bar->actionGeometry(title).center()));
                auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (open != dropDown) stalled("the drop-down did not open");
                QTest::mouseClick(open->windowHandle(), Qt::LeftButton, Qt::NoModifier, open->actionGeometry(item).center());
                return;
            }
        }
        stalled("the menu has no command at position " + std::to_string(position));
    }

    xcb_connection_t* x_ = nullptr;
    QElapsedTimer sinceAction_;
};

}  // namespace

PortUnderTest portUnderTest() {
    static QtUser user;
    return {platformPort(), user, "Qt, on X"};
}

}  // namespace conformance
