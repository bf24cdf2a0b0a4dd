// The headless window system: windows and controls from the runtime's records, and what they hold.
#include "runtime/platform/headless/headless_port.h"

#include <algorithm>
#include <utility>

// --- nodes -------------------------------------------------------------------------------------

NativeHandle HeadlessPort::add(Node n) {
    // Handles count up from 1 and are not reused within a run, so 0 can mean no node, and a handle
    // kept after its node was erased finds nothing instead of a newer window.
    const NativeHandle handle = nextHandle_++;
    nodes_.emplace(handle, std::move(n));
    return handle;
}

HeadlessPort::Node* HeadlessPort::node(NativeHandle handle) {
    auto it = nodes_.find(handle);
    return it == nodes_.end() ? nullptr : &it->second;
}

const HeadlessPort::Node* HeadlessPort::node(NativeHandle handle) const {
    auto it = nodes_.find(handle);
    return it == nodes_.end() ? nullptr : &it->second;
}

NativeHandle HeadlessPort::topLevelOf(NativeHandle handle) const {
    const Node* n = node(handle);
    // One step up is enough because a control's parent is its window. A window or the hidden owner
    // has parent 0 and answers with itself, an unknown handle with 0.
    return n == nullptr ? 0 : n->parent != 0 ? n->parent : handle;
}

NativeHandle HeadlessPort::find(WindowId window) const {
    // The hidden owner and another program's window are in the z-order too, but their nodes hold
    // no window record, so the test of n->window passes over them.
    for (NativeHandle h : windows_.zOrder())
        if (const Node* n = node(h); n->window && n->window->id == window) return h;
    return 0;
}

NativeHandle HeadlessPort::find(ElementRef control) const {
    const NativeHandle top = find(control.window);
    for (const auto& [handle, n] : nodes_)
        if (top != 0 && n.parent == top && n.control->id == control.element) return handle;
    return 0;
}

std::string HeadlessPort::nameOf(NativeHandle handle) const {
    const Node* n = node(handle);
    if (n == nullptr) return "?";
    if (n->control) return nameOf(n->parent) + "." + n->control->name;
    return n->window ? n->window->name : "hidden owner";
}

// --- windows and controls ----------------------------------------------------------------------

NativeHandle HeadlessPort::createHiddenOwner() {
    Node n;
    n.hiddenOwner = true;
    hiddenOwner_ = add(std::move(n));
    windows_.addWindow(hiddenOwner_, 0);
    return hiddenOwner_;
}

NativeHandle HeadlessPort::createWindow(const WindowCreation& creation) {
    // A refusal leaves no trace: no handle is used up, no node is added and nothing goes into the
    // log.
    if (refuseWindows_) return 0;
    Node n;
    n.window = creation;
    n.owner = creation.owner;
    const NativeHandle handle = add(std::move(n));
    windows_.addWindow(handle, creation.owner);
    request("create " + creation.name);
    return handle;
}

NativeHandle HeadlessPort::createControl(NativeHandle window, const ControlRecord& record) {
    Node n;
    n.parent = window;
    n.control = record;
    // A control's visibility stays in its node, while its enabled state is handed to the window
    // management below.
    n.visible = record.visible;
    if (record.kind != ControlKind::pictureBox) n.text = record.text;
    if (record.kind == ControlKind::editBox)
        n.selection = clampedSelection({record.selectionStart, record.selectionLength}, static_cast<std::int32_t>(n.text.size()));
    const NativeHandle handle = add(std::move(n));
    windows_.addControl(handle, window, record.enabled);
    return handle;
}

void HeadlessPort::showWindow(NativeHandle window, ShowCommand command) {
    Node* n = node(window);
    if (n == nullptr) return;
    // Logged before the activation, whose focus move writes an entry of its own, so a test reads
    // the show first.
    request("show " + nameOf(window));
    windows_.setVisible(window, true);
    n->minimized = command == ShowCommand::showMinimized;
    if (windows_.programMayActivate()) windows_.activate(window);  // in the background it shows, inactive
}

bool HeadlessPort::isMinimized(NativeHandle window) {
    const Node* n = node(window);
    return n && n->minimized;
}

bool HeadlessPort::isVisible(NativeHandle window) { return windows_.isVisible(window); }

bool HeadlessPort::isEnabled(NativeHandle window) { return windows_.isEnabled(window); }

void HeadlessPort::enableWindow(NativeHandle window, bool enabled) {
    if (node(window)) {
        // An unknown handle leaves no entry, but a known one is logged even when the state stays
        // the same.
        request("enable " + nameOf(window) + (enabled ? " true" : " false"));
        windows_.setEnabled(window, enabled);
    }
}

void HeadlessPort::destroyWindow(NativeHandle window) {
    Node* n = node(window);
    if (n == nullptr) return;
    if (n->parent != 0) {  // a control on its own
        windows_.forget(window);
        nodes_.erase(window);
        return;
    }
    // The name has to be read while the node still exists. Entries of owned windows follow this
    // one, since they are destroyed inside the call below.
    request("destroy " + nameOf(window));
    // Owned windows come back through this same method, so each loses its own controls and gets
    // its own log entry. The result tells whether the window really went; if not, its nodes stay.
    const bool gone = windows_.destroy(
        window, [this](NativeHandle owned) { destroyWindow(owned); }, [] {},
        [this](NativeHandle next) { windows_.activate(next); });
    if (!gone) return;
    // Controls go with their window, which keeps the rule that a control's parent can be looked up
    // as long as the control exists.
    std::erase_if(nodes_, [window](const auto& entry) { return entry.first == window || entry.second.parent == window; });
}

// --- the boxes ---------------------------------------------------------------------------------


std::string HeadlessPort::controlText(NativeHandle control) {
    const Node* n = node(control);
    return n ? n->text : std::string();
}

void HeadlessPort::setControlText(NativeHandle control, std::string_view text) {
    Node* n = node(control);
    if (n == nullptr) return;
    request("setText " + nameOf(control) + " " + std::string(text));
    n->text = text;
    // The old selection might reach past the end of the new text, so the caret returns to the
    // start.
    n->selection = {0, 0};
}

Selection HeadlessPort::selection(NativeHandle control) {
    const Node* n = node(control);
    return n ? n->selection : Selection{};
}

void HeadlessPort::setSelection(NativeHandle control, Selection selection) {
    Node* n = node(control);
    if (n == nullptr) return;
    n->selection = clampedSelection(selection, static_cast<std::int32_t>(n->text.size()));
}
