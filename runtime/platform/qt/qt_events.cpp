// The Qt port's events: the user's input, taken at each QWindow before Qt's own handling and held
// back behind the program's messages; activation, which follows the X input focus; focus, moves and
// resizes; and the message queue, with Qt's event processing as the wait.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QStyleHints>
#include <xcb/xcb.h>

#include <utility>

#include "runtime/platform/qt/qt_port.h"
#include "runtime/platform/qt/x11_window.h"

namespace qt_port {

namespace {

Key keyOf(int key) {
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return Key::tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return Key::enter;
        case Qt::Key_Escape: return Key::escape;
        default: return Key::other;
    }
}

bool isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ShortcutOverride: return true;
        default: return false;
    }
}

}  // namespace

void QtPort::activateWindow(NativeHandle handle) {
    QWidget* window = widget(handle);
    if (!window || !window->isVisible() || !isEnabled(handle)) return;
    window->raise();
    window->activateWindow();
    if (!windowManagerRunning()) setInputFocus(window->winId());
    awaitActivation(handle);
}
NativeHandle QtPort::active() { return windows_.active(); }

void QtPort::setFocus(NativeHandle handle) {
    QWidget* w = widget(handle);
    if (!w) return;
    // OtherFocusReason: a Tab reason would make Qt select an edit box's whole text.
    w->setFocus(Qt::OtherFocusReason);
    windows_.moveFocus(handle);
}
NativeHandle QtPort::focus() { return windows_.focus(); }

void QtPort::post(NativeHandle window, std::uintptr_t payload) { messages_.post(window, payload); }
void QtPort::postQuit(std::int32_t exitCode) { messages_.postQuit(exitCode); }
NextMessage QtPort::peekMessage() { return messages_.peekBefore(!held_.empty()); }
// Qt's own events are the rest of the queue: they are handled while waiting, input going
// through the filters below on its way.
void QtPort::waitForMessage() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

std::optional<std::int32_t> QtPort::takeAndDispatchMessage() {
    if (messages_.deliverPosted(sink_, [this](NativeHandle window) { return windowExists(window); }))
        return std::nullopt;
    if (const auto exitCode = messages_.takeQuit()) return exitCode;
    if (!held_.empty()) {
        releaseHeldInput();
        return std::nullopt;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return std::nullopt;
}

bool QtPort::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (auto* window = qobject_cast<QWindow*>(watched)) {
        if (!isInput(type)) return false;
        wakeCaret();
        const NativeHandle handle = windowOfNative(window);
        if (!handle) return false;
        // Windows hands out the program's own messages, the quit request among them, before
        // the user's input; Qt takes all the input X has sent in one go. Input that comes
        // while a message of the program waits, waits behind it, in order.
        if (event != releasing_ && !errorBox_.open() && peekMessage() != NextMessage::none) {
            held_.push_back({window, std::unique_ptr<QEvent>(event->clone())});
            return true;
        }
        if (!takesInput(handle)) return true;
        if (type == QEvent::KeyPress && sink_) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Alt+F4 belongs to the window manager, which never lets it through; with none the
            // port makes it the close request Windows makes of it.
            if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::AltModifier && !windowManagerRunning()) {
                sink_->closeRequested(handle);
                return true;
            }
            KeyStroke stroke;
            stroke.key = keyOf(key->key());
            stroke.shift = key->modifiers() & Qt::ShiftModifier;
            stroke.ctrl = key->modifiers() & Qt::ControlModifier;
            stroke.alt = key->modifiers() & Qt::AltModifier;
            stroke.repeat = key->isAutoRepeat();
            if (sink_->keyPressed(windows_.keyTarget(handle), stroke)) return true;
        }
        return false;
    }
    // An input method's text and the context menu (the Menu key, or a right click that came
    // through) go straight to the control that has Qt's focus, past the window's input.
    if (type == QEvent::InputMethod || type == QEvent::ContextMenu) {
        auto found = byWidget_.find(watched);
        return found != byWidget_.end() && !takesInput(found->second);
    }
    if (type == QEvent::Move || type == QEvent::Resize) {
        geometryChanged(watched, type);
        return false;
    }
    // A control that got the focus by the user's click, in the active window.
    if (type == QEvent::FocusIn) {
        auto found = byWidget_.find(watched);
        if (found != byWidget_.end() && found->second != windows_.focus() &&
            windows_.topLevelOf(found->second) == windows_.active())
            windows_.moveFocus(found->second);
    }
    return false;
}

void QtPort::wakeCaret() {
    QStyleHints* hints = QGuiApplication::styleHints();
    if (hints->cursorFlashTime() != blinkTime_) hints->setCursorFlashTime(blinkTime_);
    caretRest_.start();
}

// Mapping repeats the place and size the window was made with, and the runtime hears only of
// changes. Until the window is first on screen, what the window manager does with it is no
// move: while it reparents the window into its frame, the window stands for a moment at the
// frame's origin. Those places are where the window was put, as Windows shows a window where
// it was made.
void QtPort::geometryChanged(QObject* watched, QEvent::Type type) {
    auto found = byWidget_.find(watched);
    if (found == byWidget_.end()) return;
    const NativeHandle handle = found->second;
    const Element& element = elements_[handle];
    if (element.window != handle || !element.widget || !sink_) return;
    const QPoint place = element.widget->geometry().topLeft() - QPoint(element.frame.left(), element.frame.top());
    const QSize size = element.widget->size();
    const WindowGeometry where{place.x(), place.y(), size.width(), size.height()};
    if (const QWindow* native = element.widget->windowHandle(); !native || !native->isExposed())
        sink_->placed(handle, where);
    else if (type == QEvent::Move)
        sink_->moved(handle, where);
    else
        sink_->resized(handle, where);
}

// Activation follows the X input focus, which the window manager (or, with none, the port)
// gives: Qt's own idea of the focus window is no witness, as Qt takes its request to the
// manager for the grant. A disabled window hands it to the window that disables it, as Win32
// never activates a disabled window.
void QtPort::followInputFocus() {
    const WId focus = inputFocus();
    NativeHandle handle = 0;
    for (const auto& [other, element] : elements_)
        if (element.window == other && element.widget && focus && element.widget->internalWinId() == focus) handle = other;
    if (handle == windows_.active()) return;
    if (handle && !isEnabled(handle)) {
        // Asked for already, and the focus still on the disabled window: a manager that
        // refuses would be asked again and again.
        if (const NativeHandle other = windows_.frontmostOther(handle); other && other != awaiting_) activateWindow(other);
        return;
    }
    if (!handle) {
        for (const QWidget* other : QApplication::topLevelWidgets())
            if (focus && other->internalWinId() == focus) return;  // the error box
    }
    windows_.activate(handle);
}

// X focus events, seen before Qt's handling: the focus is read once Qt has handled them.
bool QtPort::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto kind = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f;
    if ((kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) && !focusCheckQueued_) {
        focusCheckQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                focusCheckQueued_ = false;
                followInputFocus();
            },
            Qt::QueuedConnection);
    }
    return false;
}

// Win32 reports an activation before SetActiveWindow returns; on X11 the window manager grants
// it a moment later, or refuses it (focus-stealing prevention). The runtime hears of it once
// the window has the input focus: the grant is awaited briefly, the user's input held back
// meanwhile, and a refusal leaves the active window as it was. A late grant is reported when
// it comes.
void QtPort::awaitActivation(NativeHandle handle) {
    const NativeHandle outer = std::exchange(awaiting_, handle);
    followInputFocus();  // granted already, as a window manager focuses a new window as it maps it
    QElapsedTimer waited;
    waited.start();
    QTimer wake;  // the wait for events ends at the latest with it
    wake.start(activationWaitMs);
    while (windows_.active() != handle && windowExists(handle) && waited.elapsed() < activationWaitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    awaiting_ = outer;
}

// The oldest input held back, to its window if that still stands.
void QtPort::releaseHeldInput() {
    HeldInput input = std::move(held_.front());
    held_.pop_front();
    if (!input.window) return;
    QEvent* const outer = std::exchange(releasing_, input.event.get());
    QCoreApplication::sendEvent(input.window, input.event.get());
    releasing_ = outer;
}

// No input reaches a disabled window, nor any window while the error box runs its loop.
bool QtPort::takesInput(NativeHandle handle) { return windows_.takesInput(handle) && !errorBox_.open(); }

}  // namespace qt_port
