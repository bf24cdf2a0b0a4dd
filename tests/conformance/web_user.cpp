// The user of the browser's page: input given to the page's own elements as the browser gives a
// person's, from inside the page (the Win32 user likewise synthesizes input in the process). A
// press lands on what the page shows at the element's centre, so a press on a window made inert
// by a modal one reaches what lies beneath, as a real press would; a press the page does not
// refuse moves the focus to the form field pressed, as the browser's own does. The page takes
// each event at once, so the input is queued before the program looks.
#include <emscripten.h>

#include "runtime/platform/port.h"
#include "tests/conformance/user.h"

namespace conformance {
namespace {

EM_JS(void, quenvo_user_press, (int handle, int closeBox), {
    var entry = QuenvoDom.elements.get(handle);
    if (!entry) return;
    var el = closeBox ? entry.el.querySelector(".qclose") : entry.el;
    if (el) quenvoUserPress(el);
});

// Shared by the presses: press and release at the element's centre, then the click.
EM_JS(void, quenvo_user_define_press, (), {
    globalThis.quenvoUserPress = function(el) {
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
});

EM_JS(void, quenvo_user_key, (int key, int shift), {
    var names = ["Tab", "Enter", "Escape", "a"];
    var target = document.activeElement || document.body;
    target.dispatchEvent(new KeyboardEvent("keydown", {key: names[key], shiftKey: !!shift, bubbles: true, cancelable: true, composed: true}));
    target.dispatchEvent(new KeyboardEvent("keyup", {key: names[key], shiftKey: !!shift, bubbles: true, cancelable: true, composed: true}));
});

// Positions count every item of the menu's definition, titles included, from 0: the page makes
// them in that order. The drop-down's title is pressed to open it, then the item.
EM_JS(int, quenvo_user_menu, (int window, int position), {
    var entry = QuenvoDom.elements.get(window);
    if (!entry || !entry.menuBar) return 0;
    var item = entry.menuBar.querySelectorAll("[role=menuitem]")[position];
    if (!item) return 0;
    var titles = [];
    for (var popup = item.closest(".qpopup"); popup; popup = popup.parentElement.closest(".qpopup"))
        titles.unshift(popup.parentElement === entry.menuBar ? popup.previousElementSibling : popup.parentElement);
    titles.forEach(function(title) { quenvoUserPress(title); });
    quenvoUserPress(item);
    return 1;
});

// What a page cannot be given by a person: another program's close request, and the taskbar's
// activation. They reach the port as the page's own messages would.
EM_JS(void, quenvo_user_from_outside, (int handle, int close), {
    QuenvoDom.push([close ? "close" : "activate", handle]);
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
        static const bool defined = (quenvo_user_define_press(), true);
        (void)defined;
        const int handle = static_cast<int>(target);
        switch (action.kind) {
            case Action::click: quenvo_user_press(handle, 0); break;
            case Action::pressKey: quenvo_user_key(keyIndex(action.key), action.shift); break;
            case Action::pressCloseBox: quenvo_user_press(handle, 1); break;
            case Action::chooseMenuItem:
                if (!quenvo_user_menu(handle, action.position))
                    stalled("the menu has no command at position " + std::to_string(action.position));
                break;
            case Action::activateFromOutside: quenvo_user_from_outside(handle, 0); break;
            case Action::closeFromOutside: quenvo_user_from_outside(handle, 1); break;
            default: break;
        }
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
