// The web port's events: the page's input messages dispatched one at a time, activation and focus,
// the stacking that follows them, windows kept in a view that changed size, and the message queue,
// whose wait sleeps through ASYNCIFY.
#include <vector>

#include "runtime/definitions/layout.h"
#include "runtime/platform/web/dom.h"
#include "runtime/platform/web/web_port.h"

namespace web_port {

void WebPort::activateWindow(NativeHandle handle) {
    if (!windowExists(handle) || !windows_.isVisible(handle) || !isEnabled(handle)) return;
    windows_.activate(handle);
    stack();
}
NativeHandle WebPort::active() { return windows_.active(); }

void WebPort::setFocus(NativeHandle handle) {
    if (!windows_.knows(handle)) return;
    windows_.moveFocus(handle);
}
NativeHandle WebPort::focus() { return windows_.focus(); }

void WebPort::post(NativeHandle window, std::uintptr_t payload) { messages_.post(window, payload); }
void WebPort::postQuit(std::int32_t exitCode) { messages_.postQuit(exitCode); }
NextMessage WebPort::peekMessage() { return messages_.peekBefore(quenvo_dom_peek() != 0); }
void WebPort::waitForMessage() {
    while (peekMessage() == NextMessage::none) quenvo_dom_wait();
}

std::optional<std::int32_t> WebPort::takeAndDispatchMessage() {
    if (messages_.deliverPosted(sink_, [this](NativeHandle window) { return windowExists(window); }))
        return std::nullopt;
    if (const auto exitCode = messages_.takeQuit()) return exitCode;
    std::int32_t fields[6] = {};
    const auto kind = static_cast<DomMessage>(quenvo_dom_take(fields));
    dispatch(kind, fields);
    stack();
    return std::nullopt;
}

// The view changed size: as Windows does when the display shrinks, every window partly off it
// is moved back on, and the runtime hears that it moved.
void WebPort::keepWindowsInView() {
    const int viewWidth = quenvo_dom_screen_width(), viewHeight = quenvo_dom_screen_height();
    std::vector<NativeHandle> windows;  // the runtime, hearing of a move, may destroy windows
    for (const auto& entry : geometry_) windows.push_back(entry.first);
    for (const NativeHandle handle : windows) {
        const auto found = geometry_.find(handle);
        if (found == geometry_.end()) continue;
        WindowGeometry& where = found->second;
        const Element& window = elements_[handle];
        const ScreenPoint kept =
            keptOnScreen({where.left, where.top}, window.width, window.height, viewWidth, viewHeight);
        if (kept == ScreenPoint{where.left, where.top}) continue;
        where.left = kept.x;
        where.top = kept.y;
        quenvo_dom_move_window(static_cast<int>(handle), kept.x, kept.y);
        if (sink_) sink_->moved(handle, where);
    }
}

void WebPort::dispatch(DomMessage kind, const std::int32_t* fields) {
    if (!sink_) return;
    if (kind == DomMessage::scaleChanged) return rescale();
    if (kind == DomMessage::viewChanged) {
        rescale();
        return keepWindowsInView();
    }
    const auto handle = static_cast<NativeHandle>(fields[0]);
    // The page queued it before the runtime disabled or destroyed its target.
    if (kind != DomMessage::none && kind != DomMessage::close && !windows_.takesInput(handle)) return;
    switch (kind) {
        case DomMessage::none:
        case DomMessage::scaleChanged:
        case DomMessage::viewChanged: return;
        case DomMessage::clicked: sink_->clicked(handle); return;
        case DomMessage::contentChanged: sink_->contentChanged(handle); return;
        case DomMessage::focused:
            // A click gives a control the focus in the window it activated first.
            if (windows_.topLevelOf(handle) == windows_.active()) windows_.moveFocus(handle);
            return;
        case DomMessage::activate: activateWindow(handle); return;
        case DomMessage::close: sink_->closeRequested(handle); return;
        case DomMessage::menu: sink_->menuCommand(handle, fields[1]); return;
        case DomMessage::moved: {
            auto where = geometry_.find(handle);
            if (where == geometry_.end()) return;
            where->second.left = fields[1];
            where->second.top = fields[2];
            sink_->moved(handle, where->second);
            return;
        }
        case DomMessage::key: {
            KeyStroke stroke;
            stroke.key = fields[1] == 0 ? Key::tab : fields[1] == 1 ? Key::enter : Key::escape;
            stroke.shift = fields[2] != 0;
            stroke.ctrl = fields[3] != 0;
            stroke.alt = fields[4] != 0;
            stroke.repeat = fields[5] != 0;
            const NativeHandle target = windows_.keyTarget(handle);
            // The page keeps these keys from the browser: what the runtime does not take,
            // Windows' single-line controls ignore as well.
            sink_->keyPressed(target, stroke);
            return;
        }
    }
}

// The page's stacking follows the window management's z-order.
void WebPort::stack() {
    std::vector<int> order;
    for (NativeHandle handle : windows_.zOrder())
        if (windowExists(handle) && elements_[handle].shown) order.push_back(static_cast<int>(handle));
    quenvo_dom_stack(order.data(), static_cast<int>(order.size()), static_cast<int>(windows_.active()));
}

}  // namespace web_port
