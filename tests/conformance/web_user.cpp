// The user of the browser's page: input given to the page's own elements as the browser gives a
// person's, from inside the page (the Win32 user likewise synthesizes input in the process). A
// press lands on what the page shows at the element's centre, so a press on a window made inert
// by a modal one reaches what lies beneath, as a real press would; a press the page does not
// refuse moves the focus to the form field pressed, as the browser's own does. The page takes
// each event at once, so the input is queued before the program looks.
#include <emscripten.h>

#include <string>

#include "runtime/platform/port.h"
#include "tests/conformance/user.h"

namespace conformance {
namespace {

// What the user does, given to the page: kind is the action's, handle the window's or the
// control's. Answers 0 when a menu has no command at that position.
EM_JS(int, quenvo_user_act, (int kind, int handle, int key, int shift, int position), {
    // Press and release at the element's centre, then the click.
    var press = function(el) {
        var r = el.getBoundingClientRect();
        var x = r.left + r.width / 2, y = r.top + r.height / 2;
        var target = document.elementFromPoint(x, y) || document.body;
        var at = {bubbles: true, cancelable: true, composed: true, button: 0, buttons: 1, clientX: x, clientY: y, view: window};
        target.dispatchEvent(new PointerEvent("pointerdown", at));
        if (target.dispatchEvent(new MouseEvent("mousedown", at))) {
            var field = target.closest("input, button");
            if (field && !field.disabled) field.focus();
        }
        at.buttons = 0;
        target.dispatchEvent(new PointerEvent("pointerup", at));
        target.dispatchEvent(new MouseEvent("mouseup", at));
        target.dispatchEvent(new MouseEvent("click", at));
    };
    var entry = QuenvoDom.elements.get(handle);
    switch (kind) {
        case 0:  // a click
            if (entry) press(entry.el);
            return 1;
        case 1: {  // a key, to the focused element
            var names = ["Tab", "Enter", "Escape", "a"];
            var target = document.activeElement || document.body;
            ["keydown", "keyup"].forEach(function(type) {
                target.dispatchEvent(new KeyboardEvent(type, {key: names[key], shiftKey: !!shift, bubbles: true, cancelable: true, composed: true}));
            });
            return 1;
        }
        case 2: {  // the close box
            var close = entry && entry.el.querySelector(".qclose");
            if (close) press(close);
            return 1;
        }
        case 3: {
            // Positions count every item of the menu's definition, titles included, from 0: the
            // page makes them in that order. The drop-down's title is pressed to open it, then the item.
            var item = entry && entry.menuBar && entry.menuBar.querySelectorAll("[role=menuitem]")[position];
            if (!item) return 0;
            var titles = [];
            for (var popup = item.closest(".qpopup"); popup; popup = popup.parentElement.closest(".qpopup"))
                titles.unshift(popup.parentElement === entry.menuBar ? popup.previousElementSibling : popup.parentElement);
            titles.forEach(press);
            press(item);
            return 1;
        }
        default:
            // What a page cannot be given by a person: the taskbar's activation, and another
            // program's close request. They reach the port as the page's own messages would.
            QuenvoDom.push([kind === 4 ? "activate" : "close", handle]);
            return 1;
    }
});

int keyIndex(Key key) {
    switch (key) {
        case Key::tab: return 0;
        case Key::enter: return 1;
        case Key::escape: return 2;
        case Key::other: return 3;
    }
    return 3;
}

class WebUser final : public User {
public:
    void perform(const Action& action, NativeHandle target) override {
        int kind = 0;
        switch (action.kind) {
            case Action::click: kind = 0; break;
            case Action::pressKey: kind = 1; break;
            case Action::pressCloseBox: kind = 2; break;
            case Action::chooseMenuItem: kind = 3; break;
            case Action::activateFromOutside: kind = 4; break;
            case Action::closeFromOutside: kind = 5; break;
            default: return;
        }
        if (!quenvo_user_act(kind, static_cast<int>(target), keyIndex(action.key), action.shift, action.position))
            stalled("the menu has no command at position " + std::to_string(action.position));
    }
    void waitForInput(Port& port, bool acted) override {
        if (acted) return;  // the page took it at once: it is queued, or it came to nothing
        // A stall guard, not a measure: the program ends within moments of the last action.
        const double since = emscripten_get_now();
        while (port.peekMessage() == NextMessage::none) {
            if (emscripten_get_now() - since > 20000) stalled("nothing came for 20 seconds after the last action");
            emscripten_sleep(20);
        }
    }
};

}  // namespace

PortUnderTest portUnderTest() {
    static WebUser user;
    return {platformPort(), user, "the browser's page"};
}

}  // namespace conformance
