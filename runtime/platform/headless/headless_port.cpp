// The headless window system.
#include "runtime/platform/headless/headless_port.h"

#include <algorithm>
#include <utility>

// Keeps one in-memory window system for the whole process, which the runtime reaches as a Port and
// a test as a HeadlessPort. Nodes hold what windows and controls contain, while the window
// management holds z-order, activation, focus and enabled state under the same handles. User
// actions wait in a queue and run only when the program's loop, or that of an error box,
// dispatches them; they then report to the event sink. Handlers called there may destroy windows,
// so handles are looked up again after such calls. Requests and focus moves go into one log in the
// order they happen.
HeadlessPort& headlessPort() {
    static HeadlessPort port;
    return port;
}

Port& platformPort() { return headlessPort(); }

HeadlessPort::HeadlessPort() {
    boxes_.reserve(4);  // room for the boxes of a run, made before any runs out
    logFocusMoves();
}

void HeadlessPort::logFocusMoves() {
    windows_.onFocusMoving([this](NativeHandle handle) { request("focus " + nameOf(handle)); });
}

void HeadlessPort::reset(ScreenSize screen) {
    // The assignment below replaces every member, the sink included, so it is saved first. Step
    // budget, refusals, log, queued actions and handle numbering all return to their initial
    // values.
    PortEvents* sink = sink_;
    *this = HeadlessPort();
    logFocusMoves();  // the fresh port's hook names that temporary
    // Goes through the setter because the window management keeps the sink as well and was
    // replaced along with the rest.
    setEventSink(sink);
    screen_ = screen;
}

// --- nodes -------------------------------------------------------------------------------------

NativeHandle HeadlessPort::add(Node n) {
    const NativeHandle handle = nextHandle_++;
    // Map elements stay where they are when others are added or erased, so a Node pointer holds
    // until its own node is erased.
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
    return n == nullptr ? 0 : n->parent != 0 ? n->parent : handle;
}

NativeHandle HeadlessPort::find(WindowId window) const {
    for (NativeHandle h : windows_.zOrder())
        if (const Node* n = node(h); n->window && n->window->id == window) return h;
    return 0;
}

NativeHandle HeadlessPort::find(ElementRef control) const {
    const NativeHandle top = find(control.window);
    // A node with a parent is a control, so its record can be read once the parent matches. The
    // test for 0 keeps a missing window from matching top-level nodes, whose parent is 0.
    for (const auto& [handle, n] : nodes_)
        if (top != 0 && n.parent == top && n.control->id == control.element) return handle;
    return 0;
}

std::string HeadlessPort::nameOf(NativeHandle handle) const {
    const Node* n = node(handle);
    if (n == nullptr) return "?";
    // A control is named after its window, so a control ok in the window main gives main.ok.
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
    request("destroy " + nameOf(window));
    // No pointer to the node is used after this call, since the callbacks can erase nodes.
    const bool gone = windows_.destroy(
        window, [this](NativeHandle owned) { destroyWindow(owned); }, [] {},
        [this](NativeHandle next) { windows_.activate(next); });
    if (!gone) return;
    std::erase_if(nodes_, [window](const auto& entry) { return entry.first == window || entry.second.parent == window; });
}

// --- focus and boxes ---------------------------------------------------------------------------

void HeadlessPort::setFocus(NativeHandle handle) { windows_.requestFocus(handle); }

std::string HeadlessPort::controlText(NativeHandle control) {
    const Node* n = node(control);
    return n ? n->text : std::string();
}

void HeadlessPort::setControlText(NativeHandle control, std::string_view text) {
    Node* n = node(control);
    if (n == nullptr) return;
    request("setText " + nameOf(control) + " " + std::string(text));
    n->text = text;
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

// --- the queue ---------------------------------------------------------------------------------

void HeadlessPort::post(NativeHandle window, std::uintptr_t payload) {
    if (node(window)) messages_.post(window, payload);
}

void HeadlessPort::postQuit(std::int32_t exitCode) { messages_.postQuit(exitCode); }

NextMessage HeadlessPort::peekMessage() {
    return messages_.peekBefore(!input_.empty());
}

void HeadlessPort::waitForMessage() {
    if (peekMessage() == NextMessage::none) throw HeadlessStall("the program waits for input, and the test has none left");
}

// A posted message, else the user's next action; the quit request is the loop's to take.
bool HeadlessPort::dispatchNext() {
    // The check for the window is made at delivery, because a window may be destroyed between the
    // posting of a message and its turn.
    if (messages_.deliverPosted(sink_, [this](NativeHandle window) { return node(window) != nullptr; })) return true;
    if (input_.empty()) return false;
    std::function<void()> action = std::move(input_.front());
    input_.pop_front();
    action();
    return true;
}

void HeadlessPort::countStep() {
    if (++steps_ > stepBudget_) throw HeadlessStall("the program ran past its step budget");
}

std::optional<std::int32_t> HeadlessPort::takeAndDispatchMessage() {
    countStep();
    if (messages_.peek() == NextMessage::quit) return messages_.takeQuit();
    if (dispatchNext()) return std::nullopt;
    // Throws if nothing is left. Otherwise the caller gets no exit code and comes round again.
    waitForMessage();
    return std::nullopt;
}

void HeadlessPort::showErrorBox(std::string_view caption, std::string_view text) {
    MessageBoxRecord& record = boxes_.emplace_back();
    // Longer texts are cut to the buffer: a caption of 70 bytes keeps its first 64 and records
    // that length. No terminating zero is written, so readers rely on the length.
    record.captionLength = caption.copy(record.captionBytes, sizeof record.captionBytes);
    record.textLength = text.copy(record.textBytes, sizeof record.textBytes);
    // The loop below uses the index, not the reference, because a handler it runs may open another
    // box, and the growing vector may then move its records.
    const std::size_t box = boxes_.size() - 1;
    // The box runs its own loop: the windows are still served until the user answers.
    while (!boxes_[box].answered) {
        countStep();
        // A quit request is not taken here and stays for the program's own loop. Posted messages
        // and user actions are served, and the answer itself has to come as one of those actions.
        if (!dispatchNext()) throw HeadlessStall("an error box waits for an answer the test never gives");
    }
}

// The exception unwinds to the test and so keeps the promise not to return. HeadlessExit is not
// derived from std::exception, so a handler for that type does not stop it.
void HeadlessPort::exitProcess(std::int32_t exitCode) { throw HeadlessExit{exitCode}; }

// --- the user ----------------------------------------------------------------------------------

void HeadlessPort::queue(std::function<void()> action) { input_.push_back(std::move(action)); }

void HeadlessPort::click(ElementRef control) {
    queue([this, control] {
        // The control is looked up when the action runs, not when it is queued, so a test can
        // queue a click on a control the program has yet to create.
        const NativeHandle handle = find(control);
        const Node* n = node(handle);
        if (n == nullptr || !n->visible || !windows_.takesInput(handle)) return;
        windows_.activate(n->parent);
        // Activation can run program code that destroys the control, and n would then point at an
        // erased node.
        if (node(handle) == nullptr) return;
        // Copied out because setting the focus may destroy the control too, and the kind is tested
        // once more after that. Kinds other than button and edit box only activate their window.
        const ControlKind kind = n->control->kind;
        if (kind == ControlKind::button || kind == ControlKind::editBox) setFocus(handle);
        if (kind == ControlKind::button && node(handle)) sink_->clicked(handle);
    });
}

void HeadlessPort::chooseMenuItem(WindowId window, std::int32_t position) {
    queue([this, window, position] {
        const NativeHandle top = find(window);
        const Node* n = node(top);
        if (n == nullptr || !windows_.takesInput(top) || n->window->menu.empty()) return;
        windows_.activate(top);
        if (node(top)) sink_->menuCommand(top, position);
    });
}

// What typing does to a box: the selection is replaced, and the caret follows what was typed.
void HeadlessPort::typeOver(Node& box, std::string_view typed) {
    // The selection must lie within the text, or substr throws. Typing X over the selection {1, 2}
    // of abcd gives start 1 and end 3, so the text becomes aXd and the caret stands at 2.
    const auto start = static_cast<std::size_t>(box.selection.start);
    const auto end = start + static_cast<std::size_t>(box.selection.length);
    box.text = box.text.substr(0, start) + std::string(typed) + box.text.substr(end);
    box.selection = {box.selection.start + static_cast<std::int32_t>(typed.size()), 0};
}

void HeadlessPort::type(std::string_view gbkText) {
    queue([this, text = std::string(gbkText)] {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The focus is read anew for each character, since a handler may have moved it. If it
            // no longer rests on an edit box, the rest of the text is dropped.
            const NativeHandle target = windows_.focus();
            Node* n = node(target);
            if (n == nullptr || !n->control || n->control->kind != ControlKind::editBox) return;
            if (!windows_.takesInput(target)) return;
            if (sink_->keyPressed(target, {Key::other, false, false, false})) continue;
            // A two-byte character goes in whole.
            const std::size_t width = static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size() ? 2 : 1;
            n = node(target);
            if (n->control->input == InputMode::readOnly) return;
            typeOver(*n, std::string_view(text).substr(i, width));
            // The loop adds the last byte itself, so a two-byte character moves on by 1 here and
            // by 2 in all.
            i += width - 1;
            // Reported once per character, after text and caret are updated, so a handler that
            // reads the box sees the new state.
            sink_->contentChanged(target);
        }
    });
}

void HeadlessPort::selectAllInFocusedBox() {
    queue([this] {
        if (Node* n = node(windows_.focus()); n && n->control && n->control->kind == ControlKind::editBox)
            n->selection = {0, static_cast<std::int32_t>(n->text.size())};
    });
}

void HeadlessPort::queueKey(KeyStroke stroke) {
    queue([this, stroke] {
        // The target may be a control or the window itself, and topLevelOf brings both to the
        // window whose state decides.
        const NativeHandle target = windows_.keyTarget(windows_.active());
        if (!windows_.takesInput(windows_.topLevelOf(target))) return;  // no window of ours has the keyboard
        if (sink_->keyPressed(target, stroke)) return;
        // Unclaimed Tab and Esc do nothing in single-line boxes and buttons; Enter makes a
        // single-line box outside a dialog beep.
        const Node* n = node(target);
        if (stroke.key != Key::enter || n == nullptr || !n->control) return;
        if (n->control->kind == ControlKind::editBox && !n->control->multiLine) {
            ++beeps_;
            request("beep");
        }
    });
}

void HeadlessPort::pressKey(Key key, bool shift, bool ctrl, bool alt) { queueKey({key, shift, ctrl, alt, false}); }

// Each repeat is a key press of its own, marked as the key being down already.
void HeadlessPort::holdKey(Key key, int repeats) {
    queueKey({key, false, false, false, false});
    // Each press is a separate action, so the loop can deliver messages between them. Two repeats
    // make three actions.
    for (int i = 0; i < repeats; ++i) queueKey({key, false, false, false, true});
}

void HeadlessPort::pressSpace() {
    queue([this] {
        const NativeHandle target = windows_.focus();
        const Node* n = node(target);
        if (n == nullptr || !n->control || !windows_.takesInput(n->parent)) return;
        if (sink_->keyPressed(target, {Key::other, false, false, false})) return;
        // The handle is checked again before n is read, since the key handler may have destroyed
        // the button. A disabled button gets the key but no click.
        if (node(target) && n->control->kind == ControlKind::button && windows_.takesInput(target)) sink_->clicked(target);
        else if (node(target) && n->control->kind == ControlKind::editBox) {
            typeOver(*node(target), " ");
            sink_->contentChanged(target);
        }
    });
}

void HeadlessPort::activateFromOutside(WindowId window) {
    queue([this, window] {
        const NativeHandle top = find(window);
        // Whether the window takes input is not asked, so a disabled one comes to the front as
        // well.
        if (Node* n = node(top)) {
            n->minimized = false;
            windows_.activate(top);
        }
    });
}

// Another program's window comes to the front of the z-order, active.
void HeadlessPort::switchToAnotherProgram() {
    queue([this] {
        // One node stands for the other program throughout a run, and later switches bring the
        // same one forward again.
        if (otherProgram_ == 0) {
            otherProgram_ = add(Node{});  // stands for another program's window in the z-order
            windows_.addForeignWindow(otherProgram_);
        }
        windows_.anotherProgramToFront(otherProgram_);
    });
}

void HeadlessPort::pressCloseBox(WindowId window) {
    queue([this, window] {
        const NativeHandle top = find(window);
        const Node* n = node(top);
        if (n == nullptr || !windows_.takesInput(top)) return;
        if (!n->window->closeBox) return;  // no close box to press
        // Only the request is made here. The window stays until the program destroys it.
        sink_->closeRequested(top);
    });
}

void HeadlessPort::closeFromOutside(WindowId window) {
    queue([this, window] {
        // Unlike the close box, this asks neither for input nor for a close box, so a disabled
        // window gets the request too.
        if (const NativeHandle top = find(window)) sink_->closeRequested(top);
    });
}

void HeadlessPort::closeHiddenOwnerFromOutside() {
    queue([this] {
        if (node(hiddenOwner_)) sink_->closeRequested(hiddenOwner_);
    });
}

void HeadlessPort::answerMessageBox() {
    queue([this] {
        // Searched from the newest box back, since a box opened while another waits must be
        // answered first. With no open box the action has no effect.
        for (auto box = boxes_.rbegin(); box != boxes_.rend(); ++box)
            if (!box->answered) {
                box->answered = true;
                return;
            }
    });
}

void HeadlessPort::then(std::function<void()> step) { queue(std::move(step)); }

// --- what a user sees --------------------------------------------------------------------------

std::vector<WindowView> HeadlessPort::windows() const {
    std::vector<WindowView> views;
    for (NativeHandle h : windows_.zOrder()) {
        const Node* n = node(h);
        // Must come before the record is read below, since neither of these nodes has one.
        if (h == otherProgram_ || n->hiddenOwner) continue;
        // An unowned window has owner 0, which finds no node and so gives a null pointer.
        const Node* owner = node(n->owner);
        const WindowCreation& made = *n->window;
        views.push_back({made.id, made.left, made.top, made.width, made.height, made.cornerEllipse, windows_.isVisible(h),
                         windows_.isEnabled(h), h == windows_.active(), n->minimized, owner && owner->hiddenOwner});
    }
    return views;
}

std::optional<WindowView> HeadlessPort::window(WindowId id) const {
    for (const WindowView& view : windows())
        if (view.id == id) return view;
    return std::nullopt;
}

std::optional<WindowId> HeadlessPort::activeWindow() const {
    const Node* n = node(windows_.active());
    // Another program's window has no record here, so while it is active the result is empty.
    return n && n->window ? std::optional(n->window->id) : std::nullopt;
}

std::optional<ElementRef> HeadlessPort::focusedControl() const {
    const Node* n = node(windows_.focus());
    if (n == nullptr || !n->control) return std::nullopt;
    // The parent needs no null check: destroying a window erases its controls with it.
    return ElementRef{node(n->parent)->window->id, n->control->id};
}

std::string HeadlessPort::text(ElementRef control) const {
    // A control that is not found gives handle 0 and so an empty text, the same answer as for an
    // empty box.
    const Node* n = node(find(control));
    return n ? n->text : std::string();
}

Selection HeadlessPort::selection(ElementRef control) const {
    const Node* n = node(find(control));
    return n ? n->selection : Selection{};
}
