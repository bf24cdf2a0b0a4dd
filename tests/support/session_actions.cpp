/*
 * Turns pairs of bytes into user actions on the headless port, and checks the drill's counters
 * against what the port logged. The first byte picks the kind of action, the second its target,
 * text or modifiers, so the same bytes in the same program state give the same action. Actions
 * that could end the session are held back for most second bytes while no modal window is open.
 * countingFault compares the port's request log with the drill state and the loaded windows, so
 * the log must reach back to the point where the counters were 0.
 */
#include "tests/support/session_actions.h"

#include <cstdio>
#include <iterator>

#include "drill/drill_state.h"
#include "drill/window_ids.h"
#include "runtime/platform/headless/headless_port.h"
#include "runtime/definitions/definitions.h"
#include "runtime/window_layer/runtime_state.h"

namespace {

const ElementRef everyControl[] = {
    MainWindow::编辑框1,   MainWindow::编辑框2,   MainWindow::编辑框3,   MainWindow::编辑框4,   MainWindow::编辑框5,
    MainWindow::按钮1,     MainWindow::按钮2,     MainWindow::按钮3,     MainWindow::按钮4,     MainWindow::按钮5,
    CorrectWindow::按钮1,  CorrectWindow::图片框1, CorrectWindow::标签1,  CorrectWindow::编辑框1, WrongWindow::按钮1,
    WrongWindow::编辑框1,  WrongWindow::标签1,    WrongWindow::图片框1, AboutWindow::标签1,    AboutWindow::按钮1,
};
const ElementRef mainButtons[] = {MainWindow::按钮1, MainWindow::按钮2, MainWindow::按钮3, MainWindow::按钮4, MainWindow::按钮5};
const WindowId everyWindow[] = {MainWindow::id, CorrectWindow::id, WrongWindow::id, AboutWindow::id};
// Digits, signs, blanks, exponents, GBK full-width forms (１ ＋ － ． and the ideographic space),
// the two symbols, lone lead bytes, bytes GBK has no character for, Chinese characters.
const char* const typings[] = {
    "0", "1", "2", "3", "5", "7", "9", "-", "+", "=", " ", "e", "E", ".", ",", "&H", "abc", "\t",
    "\xA3\xB1", "\xA3\xAB", "\xA3\xAD", "\xA3\xAE", "\xA1\xA1", "\xA1\xC1", "\xA1\xC2", "\xA3", "\x80", "\xFF",
    "个", "十", "中文", "2147483647", "2147483648", "-2147483648", "99999999999", "1e400", "1e-400", "0.5",
    "4.5", "1d2", "  12  ", "\xA3\xB1\xA3\xB2", "12\xA3", "\xA1",
};

// The remainder makes any byte a valid index: 23 over the 20 entries of everyControl gives index
// 3, MainWindow's 编辑框4. An array of more than 256 entries would have some that no byte reaches.
template <class Array>
auto pick(const Array& array, std::uint8_t choice) {
    return array[choice % std::size(array)];
}

std::string describe(ElementRef control) { return std::to_string(control.window) + "." + std::to_string(control.element); }

// Bytes outside printable ASCII become hex escapes, so a tab shows as \x09 and the description
// stays readable in any encoding. The unsigned loop variable matters: a negative char would be
// widened and print more than two digits.
std::string printable(const std::string& gbk) {
    std::string out;
    for (unsigned char c : gbk) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// MainWindow, unless the session would end: then one of the modal windows.
WindowId sparingMainWindow(WindowId window, std::uint8_t how) {
    // A window other than MainWindow passes unchanged. With no modal window open, how = 4 picks
    // MainWindow (4 % 4 = 0) but is turned to everyWindow[1 + 1], WrongWindow; how = 0xF0 picks
    // MainWindow too and keeps it.
    return window == MainWindow::id && how < 0xF0 && !modalWindowOpen() ? everyWindow[1 + how % 3] : window;
}

}  // namespace

// Goes by the runtime's list of loaded windows, so the answer is that of the moment an action is
// queued, not of the moment it is carried out.
bool modalWindowOpen() {
    for (const LoadedWindow& window : runtimeState().loaded)
        if (window.id == CorrectWindow::id || window.id == WrongWindow::id || window.id == AboutWindow::id) return true;
    return false;
}

// Queues one action and returns its description, so that a failing session can be told step by
// step. Some choices depend on the program's state at the time of the call.
std::string queueSessionAction(std::uint8_t what, std::uint8_t how) {
    HeadlessPort& user = headlessPort();
    // Kinds that share a body come up more often: 3 of the 18 remainders click some control, 2
    // type a text. The divisor must match the number of case labels, or some kinds would never be
    // chosen or some bytes would do nothing.
    switch (what % 18) {
        case 0: case 1: case 2: {
            const ElementRef control = pick(everyControl, how);
            user.click(control);
            return "click " + describe(control);
        }
        case 3: {
            const ElementRef button = pick(mainButtons, how);
            user.click(button);
            return "click " + describe(button);
        }
        case 4: case 5: {
            const std::string text = pick(typings, how);
            user.type(text);
            return "type \"" + printable(text) + "\"";
        }
        case 6:
            user.pressKey(Key::tab, how % 2 != 0);
            return how % 2 ? "Shift+Tab" : "Tab";
        case 7: {
            // The low two bits choose the key: 0 is Enter, 3 asks for Esc, the rest give
            // Key::other. With no modal window open, how = 3 falls back to Key::other, while 0xF3
            // does press Esc.
            const bool escape = how % 4 == 3 && (modalWindowOpen() || how >= 0xF0);
            const Key key = escape ? Key::escape : how % 4 == 0 ? Key::enter : Key::other;
            // The modifiers have bits of their own, apart from those that choose the key: how =
            // 0x30 is Enter with Shift and Ctrl.
            const bool shift = how & 0x10, ctrl = how & 0x20, alt = how & 0x40;
            user.pressKey(key, shift, ctrl, alt);
            return std::string("key ") + (key == Key::escape ? "Esc" : key == Key::enter ? "Enter" : "other") +
                   (shift ? "+Shift" : "") + (ctrl ? "+Ctrl" : "") + (alt ? "+Alt" : "");
        }
        case 8:
            user.pressSpace();
            return "Space";
        case 9:
            user.chooseMenuItem(MainWindow::id, how % 3);
            return "menu item " + std::to_string(how % 3);
        case 10: {
            const WindowId window = pick(everyWindow, how);
            user.activateFromOutside(window);
            return "activate from outside " + std::to_string(window);
        }
        case 11:
            user.switchToAnotherProgram();
            return "switch to another program";
        case 12: {
            const WindowId window = sparingMainWindow(pick(everyWindow, how), how);
            user.pressCloseBox(window);
            return "close box " + std::to_string(window);
        }
        case 13:
            user.selectAllInFocusedBox();
            return "select all";
        case 14: {
            // A child who knows the result, or one who is a little off.
            const std::int64_t answer = static_cast<std::int64_t>(drill::correctAnswer) + (how % 2 ? 1 + how % 5 : 0);
            // The answer is the one held when the action is queued. An odd how adds 1 to 5: with
            // 12 correct, how = 3 types 12 + 1 + 3 = 16. The sum is made in 64 bits, so it cannot
            // overflow near the 32-bit limit.
            const std::string text = std::to_string(answer);
            user.type(text);
            return "type the " + std::string(how % 2 ? "wrong" : "right") + " answer " + text;
        }
        case 15:
            user.click(MainWindow::按钮1);
            return "click the judge button";
        case 16: {
            // Another program's close request: it reaches disabled windows and the hidden owner too.
            if (how % 5 == 4) {
                user.closeHiddenOwnerFromOutside();
                return "close request to the hidden owner";
            }
            // Reached by the four in five values of how that do not go to the hidden owner; the
            // same sparing applies as for the close box.
            const WindowId window = sparingMainWindow(pick(everyWindow, how), how);
            user.closeFromOutside(window);
            return "close request from outside to " + std::to_string(window);
        }
        case 17: {
            // A held key: its auto-repeats follow the press.
            const int repeats = 1 + how % 6;
            // Bit 0x40 asks for Esc and goes before bit 0x80, Enter; with neither the key is Tab.
            // So how = 0x85 holds Enter for 1 + 133 % 6 = 2 repeats, and 0xC0 without a modal
            // window falls back from Esc to Enter.
            const bool escape = how & 0x40 && (modalWindowOpen() || how >= 0xF0);
            const Key key = escape ? Key::escape : how & 0x80 ? Key::enter : Key::tab;
            user.holdKey(key, repeats);
            return std::string("hold ") + (key == Key::escape ? "Esc" : key == Key::enter ? "Enter" : "Tab") + " for " +
                   std::to_string(repeats) + " repeats";
        }
    }
    return {};
}

// Returns an empty string when the counters, the verdict windows created and the writes to the two
// counter boxes agree, otherwise the first disagreement. It changes nothing, so it can be called
// between actions, also while a verdict window is open.
std::string countingFault() {
    int right = 0, wrong = 0, rightWrites = 0, wrongWrites = 0;
    std::string lastRight, lastWrong;
    // By the definitions' own names: the fuzz build's stringified names are not in GBK.
    const auto setTextOf = [](ElementRef box) {
        for (const WindowDefinition& window : programWindowDefinitions())
            for (const ControlDefinition& control : window.controls)
                if (window.id == box.window && control.id == box.element)
                    return "setText MainWindow." + std::string(control.name) + " ";
        return std::string("setText ?");
    };
    // Each prefix ends with a blank, so a box whose name merely starts the same does not match,
    // and what follows the prefix is exactly the text written.
    const std::string rightBox = setTextOf(MainWindow::编辑框2), wrongBox = setTextOf(MainWindow::编辑框3);
    for (const std::string& request : headlessPort().requests()) {
        right += request == "create CorrectWindow";
        wrong += request == "create WrongWindow";
        if (request.starts_with(rightBox)) {
            ++rightWrites;
            lastRight = request.substr(rightBox.size());
        } else if (request.starts_with(wrongBox)) {
            ++wrongWrites;
            lastWrong = request.substr(wrongBox.size());
        }
    }
    std::string fault;
    // Only the first failed check is kept: a wrong count often upsets the later checks too, and
    // their messages would hide where it began.
    const auto check = [&fault](bool holds, const std::string& what) {
        if (!holds && fault.empty()) fault = what;
    };
    check(drill::rightCount == right, "rightCount " + std::to_string(drill::rightCount) + " with " +
                                          std::to_string(right) + " CorrectWindows shown");
    check(drill::wrongCount == wrong, "wrongCount " + std::to_string(drill::wrongCount) + " with " +
                                          std::to_string(wrong) + " WrongWindows shown");
    // A verdict still open: its judge run has not written the counters yet.
    const bool verdictOpen = runtimeState().find(CorrectWindow::id) || runtimeState().find(WrongWindow::id);
    // Each finished judge run writes both boxes, whatever the verdict. With 3 right and 1 wrong
    // windows created and one of them still open, 4 - 1 = 3 writes are expected in each box.
    const int judgeRunsDone = right + wrong - (verdictOpen ? 1 : 0);
    check(rightWrites == judgeRunsDone && wrongWrites == judgeRunsDone,
          std::to_string(rightWrites) + " and " + std::to_string(wrongWrites) + " counter writes after " +
              std::to_string(judgeRunsDone) + " judge runs");
    // Before the first finished run the last texts are empty and would not match "0". While a
    // verdict is open, the counter already includes it but the box still shows the value before.
    if (judgeRunsDone > 0 && !verdictOpen) {
        check(lastRight == std::to_string(drill::rightCount), "the right counter box last written " + lastRight + ", rightCount " +
                                                                  std::to_string(drill::rightCount));
        check(lastWrong == std::to_string(drill::wrongCount), "the wrong counter box last written " + lastWrong + ", wrongCount " +
                                                                  std::to_string(drill::wrongCount));
    }
    return fault;
}
