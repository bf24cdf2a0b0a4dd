// The headless window system: the user's actions, queued for the program's own loop to take, and what a user sees.
#include "runtime/platform/headless/headless_port.h"

#include <algorithm>
#include <utility>

// --- the user ----------------------------------------------------------------------------------

void HeadlessPort::queue(std::function<void()> action) { input_.push_back(std::move(action)); }

// The control is looked up when the loop takes the action, not when the test queues it, so a click
// may name a control that an earlier action creates. One that is missing, hidden or refused by
// takesInput drops the click silently.
void HeadlessPort::click(ElementRef control) {
    queue([this, control] {
        const NativeHandle handle = find(control);
        const Node* n = node(handle);
        if (n == nullptr || !n->visible || !windows_.takesInput(handle)) return;
        windows_.activate(n->parent);
        // Activation can reach program code through the sink, which may destroy the control, so
        // the handle is looked up again before n is used further.
        if (node(handle) == nullptr) return;
        const ControlKind kind = n->control->kind;
        if (kind == ControlKind::button || kind == ControlKind::editBox) setFocus(handle);
        // Setting the focus can run handlers too, hence another look before the click is reported.
        // Other kinds of control get no report; clicking them only activates their window.
        if (kind == ControlKind::button && node(handle)) sink_->clicked(handle);
    });
}

// The position goes to the sink unchecked, counted from 0 in menu order. A window without a menu
// drops the choice before anything is activated.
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
    // Positions are bytes and must lie within the text, since substr throws beyond its end. With
    // "abcd", selection {1, 2} and "x" typed, start is 1 and end is 3: the text becomes "axd" and
    // the caret {2, 0}.
    const auto start = static_cast<std::size_t>(box.selection.start);
    const auto end = start + static_cast<std::size_t>(box.selection.length);
    box.text = box.text.substr(0, start) + std::string(typed) + box.text.substr(end);
    box.selection = {box.selection.start + static_cast<std::int32_t>(typed.size()), 0};
}

// The text is copied because the caller's view may be gone when the action runs. The whole text is
// one action, but the focus is read anew for each character, so a handler that moves it sends the
// rest to the new box, or ends the typing if no edit box has it.
void HeadlessPort::type(std::string_view gbkText) {
    queue([this, text = std::string(gbkText)] {
        for (std::size_t i = 0; i < text.size(); ++i) {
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
            // The loop's own step adds the remaining byte: a two-byte character at 0 moves i to 1
            // here and to 2 there.
            i += width - 1;
            // Reported after the text and caret are updated, so a handler reads the new state. The
            // handler may destroy the box, so n is not used after this call.
            sink_->contentChanged(target);
        }
    });
}

// No event is reported. The length is in bytes, so two two-byte characters give {0, 4}, and
// whatever is typed next replaces them all through typeOver.
void HeadlessPort::selectAllInFocusedBox() {
    queue([this] {
        if (Node* n = node(windows_.focus()); n && n->control && n->control->kind == ControlKind::editBox)
            n->selection = {0, static_cast<std::int32_t>(n->text.size())};
    });
}

// The target is chosen when the action runs, from the window active then. The sink sees the stroke
// first, and claiming it ends the matter.
void HeadlessPort::queueKey(KeyStroke stroke) {
    queue([this, stroke] {
        const NativeHandle target = windows_.keyTarget(windows_.active());
        if (!windows_.takesInput(windows_.topLevelOf(target))) return;  // no window of ours has the keyboard
        if (sink_->keyPressed(target, stroke)) return;
        // Unclaimed Tab and Esc do nothing in single-line boxes and buttons; Enter makes a
        // single-line box outside a dialog beep.
        const Node* n = node(target);
        // The node is fetched after keyPressed, so a target destroyed by the handler shows up as
        // null here.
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
    // The count covers only the repeats after the first press: two repeats queue three strokes,
    // with the repeat flag false, true, true.
    queueKey({key, false, false, false, false});
    for (int i = 0; i < repeats; ++i) queueKey({key, false, false, false, true});
}

// The space is offered to the sink as an ordinary key first. Unclaimed, it clicks a focused button
// or types a blank into a focused edit box.
void HeadlessPort::pressSpace() {
    queue([this] {
        const NativeHandle target = windows_.focus();
        const Node* n = node(target);
        if (n == nullptr || !n->control || !windows_.takesInput(n->parent)) return;
        if (sink_->keyPressed(target, {Key::other, false, false, false})) return;
        // The key handler may have destroyed the button or stopped it taking input, so both are
        // asked again.
        if (node(target) && n->control->kind == ControlKind::button && windows_.takesInput(target)) sink_->clicked(target);
        else if (node(target) && n->control->kind == ControlKind::editBox) {
            typeOver(*node(target), " ");
            sink_->contentChanged(target);
        }
    });
}

// Unlike a click, this does not ask takesInput, so a window that refuses the user's input is
// activated all the same. It is restored first if minimized.
void HeadlessPort::activateFromOutside(WindowId window) {
    queue([this, window] {
        const NativeHandle top = find(window);
        if (Node* n = node(top)) {
            n->minimized = false;
            windows_.activate(top);
        }
    });
}

// Another program's window comes to the front of the z-order, active.
void HeadlessPort::switchToAnotherProgram() {
    queue([this] {
        if (otherProgram_ == 0) {
            otherProgram_ = add(Node{});  // stands for another program's window in the z-order
            windows_.addForeignWindow(otherProgram_);
        }
        windows_.anotherProgramToFront(otherProgram_);
    });
}

// This only asks: the window stays until the sink's side destroys it.
void HeadlessPort::pressCloseBox(WindowId window) {
    queue([this, window] {
        const NativeHandle top = find(window);
        const Node* n = node(top);
        if (n == nullptr || !windows_.takesInput(top)) return;
        if (!n->window->closeBox) return;  // no close box to press
        sink_->closeRequested(top);
    });
}

// Neither takesInput nor the close box is consulted, since another program's request reaches
// disabled windows too.
void HeadlessPort::closeFromOutside(WindowId window) {
    queue([this, window] {
        if (const NativeHandle top = find(window)) sink_->closeRequested(top);
    });
}

// The hidden owner is reached by its stored handle; the check covers a run in which it does not
// exist.
void HeadlessPort::closeHiddenOwnerFromOutside() {
    queue([this] {
        if (node(hiddenOwner_)) sink_->closeRequested(hiddenOwner_);
    });
}

void HeadlessPort::answerMessageBox() {
    queue([this] {
        // Searched from the newest, because a box opened while another waits runs the inner loop
        // in showErrorBox, which must end first. One call answers one box, and none if all are
        // answered.
        for (auto box = boxes_.rbegin(); box != boxes_.rend(); ++box)
            if (!box->answered) {
                box->answered = true;
                return;
            }
    });
}

// The step shares the queue with the user's actions, so it runs when the loop reaches it, not at
// the call.
void HeadlessPort::then(std::function<void()> step) { queue(std::move(step)); }

// --- what a user sees --------------------------------------------------------------------------

std::vector<WindowView> HeadlessPort::windows() const {
    std::vector<WindowView> views;
    for (NativeHandle h : windows_.zOrder()) {
        const Node* n = node(h);
        // The other program's window is skipped before its window record would be read below.
        if (h == otherProgram_ || n->hiddenOwner) continue;
        const Node* owner = node(n->owner);
        const WindowCreation& made = *n->window;
        // The last field is true for a window owned by the hidden owner, which is how modal
        // windows are told apart.
        views.push_back({made.id, made.left, made.top, made.width, made.height, made.cornerEllipse, windows_.isVisible(h),
                         windows_.isEnabled(h), h == windows_.active(), n->minimized, owner && owner->hiddenOwner});
    }
    return views;
}

// Invisible windows are found as well, with their visibility in the view; nullopt means no such
// window exists.
std::optional<WindowView> HeadlessPort::window(WindowId id) const {
    for (const WindowView& view : windows())
        if (view.id == id) return view;
    return std::nullopt;
}

// Nothing is returned when no window is active or the active one has no window record.
std::optional<WindowId> HeadlessPort::activeWindow() const {
    const Node* n = node(windows_.active());
    return n && n->window ? std::optional(n->window->id) : std::nullopt;
}

std::optional<ElementRef> HeadlessPort::focusedControl() const {
    const Node* n = node(windows_.focus());
    if (n == nullptr || !n->control) return std::nullopt;
    // Windows are destroyed with their controls, so a live control's parent can be read without a
    // check.
    return ElementRef{node(n->parent)->window->id, n->control->id};
}

// A missing control and an empty one both give an empty string; use window() or focusedControl()
// to tell more.
std::string HeadlessPort::text(ElementRef control) const {
    const Node* n = node(find(control));
    return n ? n->text : std::string();
}

Selection HeadlessPort::selection(ElementRef control) const {
    const Node* n = node(find(control));
    return n ? n->selection : Selection{};
}
