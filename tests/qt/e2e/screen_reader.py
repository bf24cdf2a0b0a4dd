#!/usr/bin/python3
"""The Linux program as a screen reader meets it, through AT-SPI.

Runs inside a session bus of its own (dbus-run-session) on a display of its own. Turns the
accessibility bus on as a screen reader does, starts the program, and plays a session with real
clicks and keys (xdotool, at the places AT-SPI gives): a right answer, a wrong one, the about
window, Esc to end. After each step it checks the accessible tree (roles, names, states, texts)
against literal expectations, and what a screen reader would speak from the events it got:
focus moves and window activations.

Usage: screen_reader.py PROGRAM
"""
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

failures = []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else "\n     " + detail), flush=True)
    if not ok:
        failures.append(name)


def enable_accessibility():
    # What Orca does when it starts; toolkits build their tree only when asked to.
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, -1, None)


enable_accessibility()
import pyatspi  # noqa: E402  (after the bus is on)

spoken = []  # what a screen reader says, one utterance a line


def text_of(acc):
    try:
        return acc.queryText().getText(0, -1)
    except NotImplementedError:
        return ""


def utterance(acc):
    """Name, role and text, as a screen reader reads an object that gets the focus."""
    parts = [acc.name, acc.getRoleName()]
    if acc.getRole() == pyatspi.ROLE_TEXT and text_of(acc):
        parts.append(text_of(acc))
    return ", ".join(p for p in parts if p)


def descendants(acc):
    for child in acc:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def on_event(event):
    try:
        if event.type.startswith("window:activate"):
            window = event.source
            spoken.append(utterance(window))
            # A dialog is read whole when it opens: its message and its boxes.
            if window.getRole() == pyatspi.ROLE_DIALOG:
                for acc in descendants(window):
                    if acc.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT, pyatspi.ROLE_IMAGE):
                        spoken.append(utterance(acc))
        elif event.type.startswith("object:state-changed:focused") and event.detail1 == 1:
            spoken.append(utterance(event.source))
    except Exception as error:  # an object gone meanwhile
        spoken.append("<gone: %s>" % error)


pyatspi.Registry.registerEventListener(on_event, "window:activate", "object:state-changed:focused")
context = GLib.MainContext.default()


def pump(seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(condition, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.1)
        try:
            result = condition()
        except Exception:
            result = None
        if result:
            return result
    return None


program = subprocess.Popen([sys.argv[1]])


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "quenvo" and app.get_process_id() == program.pid:
            return app
    return None


STATES = ("active", "focused", "editable", "focusable", "showing")


def tree(acc, depth=0):
    """role | name | text | states, one line per object, children indented."""
    states = acc.getState()
    shown = [s for s in STATES if states.contains(getattr(pyatspi, "STATE_" + s.upper()))]
    lines = ["%s%s | %s | %s | %s" % ("  " * depth, acc.getRoleName(), acc.name, text_of(acc), " ".join(shown))]
    for child in acc:
        if child is not None and child.getRole() != pyatspi.ROLE_MENU_BAR:
            lines += tree(child, depth + 1)
    return lines


def windows():
    app = application()
    return [w for w in app if w is not None] if app else []


def window_named(name):
    return next((w for w in windows() if w.name == name and w.getState().contains(pyatspi.STATE_SHOWING)), None)


def click(acc):
    x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)


def keys(*names):
    subprocess.run(["xdotool", "key", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", text], check=True)


def find(window, role, name):
    return next(a for a in descendants(window) if a.getRole() == role and a.name == name)


def expect_tree(step, window, expected):
    actual = tree(window)
    check(step + ": the tree", actual == expected,
          "expected:\n       " + "\n       ".join(expected) + "\n     got:\n       " + "\n       ".join(actual))


def expect_spoken(step, expected):
    """The utterances since the last step hold these, in this order (patterns); others may come between."""
    global spoken
    heard, spoken = spoken, []
    at = 0
    for pattern in expected:
        while at < len(heard) and not re.fullmatch(pattern, heard[at]):
            at += 1
        if at == len(heard):
            check(step + ": spoken", False, "no utterance %r in order among:\n       %s" % (pattern, "\n       ".join(heard)))
            return
        at += 1
    check(step + ": spoken", True)
    print("     heard: " + " / ".join(heard), flush=True)


TITLE = "Pimbo“Quenvo”V2.5"
ABOUT = TITLE + " Ketrolan·出品 软件作者：Tamsel QQ：12345678"
PROBLEM = r"\d+\+\d+="


def main_tree(problem, focused, right="", wrong=""):
    def box(name, text, has_focus):
        return "    text | %s | %s | %s" % (name, text, "focused editable focusable showing" if has_focus else "editable focusable showing")

    def button(name):
        return "    push button | %s |  | focusable showing" % name

    return ["frame | %s |  | active showing" % TITLE,
            "  filler |  |  | showing",
            box("题目和答案", problem, focused), box("答对次数", right, False), box("答错次数", wrong, False),
            box("范围下限", "0", False), box("范围上限", "30", False),
            button("“电脑Pimbo”判断对错"), button("+"), button("-"), button("×"), button("÷")]


def dialog_tree(name, children):
    return ["dialog | %s |  | active showing" % name, "  filler |  |  | showing"] + ["    " + c for c in children]


def verdict_tree(label, rose, box, text, right_window):
    label_line = "label | %s |  | showing" % label
    rose_line = "image | %s |  | showing" % rose
    box_line = "text | %s | %s | editable focusable showing" % (box, text)
    button_line = "push button | 确定 |  | focused focusable showing"
    # Each in its creation order.
    return dialog_tree(label, [button_line, rose_line, label_line, box_line] if right_window
                       else [button_line, box_line, label_line, rose_line])


try:
    app = wait_for(lambda: application() if window_named(TITLE) else None)
    check("the program is on the accessibility bus", app is not None)
    if app is None:
        sys.exit(1)
    main = window_named(TITLE)
    wait_for(lambda: main.getState().contains(pyatspi.STATE_ACTIVE))
    expect_tree("start", main, main_tree("", True))
    check("start: the application shows MainWindow alone, no hidden owner",
          [(w.getRoleName(), w.name) for w in windows()] == [("frame", TITLE)],
          repr([(w.getRoleName(), w.name) for w in windows()]))
    expect_spoken("start", [re.escape(TITLE + ", frame"), "题目和答案, text"])

    # An addition posed: the problem in the big box, the focus behind it.
    click(find(main, pyatspi.ROLE_PUSH_BUTTON, "+"))
    problem_box = find(main, pyatspi.ROLE_TEXT, "题目和答案")
    problem = wait_for(lambda: text_of(problem_box) if re.fullmatch(PROBLEM, text_of(problem_box)) else None)
    check("an addition is posed", problem is not None, text_of(problem_box))
    problem = problem or "0+0="
    pump(0.5)
    expect_spoken("an addition posed", [r"\+, push button", "题目和答案, text, " + re.escape(problem)])

    # A right answer: the verdict dialog is announced with its message, its rose and its box.
    left, right = (int(n) for n in problem[:-1].split("+"))
    type_text(str(left + right))
    click(find(main, pyatspi.ROLE_PUSH_BUTTON, "“电脑Pimbo”判断对错"))
    correct = wait_for(lambda: window_named("解答正确"))
    check("the right-answer dialog opens", correct is not None)
    if correct:
        wait_for(lambda: correct.getState().contains(pyatspi.STATE_ACTIVE))
        pump(0.5)
        expect_tree("right answer", correct, verdict_tree("解答正确", "闪光的玫瑰", "笑脸", "(*^__^*)", True))
        check("right answer: the dialog stands beside MainWindow, no hidden owner",
              sorted((w.getRoleName(), w.name) for w in windows()) == [("dialog", "解答正确"), ("frame", TITLE)],
              repr([(w.getRoleName(), w.name) for w in windows()]))
        expect_spoken("right answer", ["解答正确, dialog", "闪光的玫瑰, image", "解答正确, label",
                                       re.escape("笑脸, text, (*^__^*)"), "确定, push button"])
        keys("Escape")
        wait_for(lambda: window_named("解答正确") is None)
    problem = wait_for(lambda: text_of(problem_box) if re.fullmatch(PROBLEM, text_of(problem_box))
                       and text_of(find(main, pyatspi.ROLE_TEXT, "答对次数")) == "1" else None)
    check("back in MainWindow with the next problem, one right answer counted", problem is not None)
    problem = problem or "0+0="
    pump(0.5)
    expect_spoken("back from the right answer", [re.escape(TITLE + ", frame"), "题目和答案, text, " + re.escape(problem)])

    # A wrong answer: the dialog's box reads the problem with its correct result.
    left, right = (int(n) for n in problem[:-1].split("+"))
    type_text(str(left + right + 1))
    click(find(main, pyatspi.ROLE_PUSH_BUTTON, "“电脑Pimbo”判断对错"))
    wrong = wait_for(lambda: window_named("解答错误"))
    check("the wrong-answer dialog opens", wrong is not None)
    if wrong:
        answer = "%s%d" % (problem, left + right)
        box = find(wrong, pyatspi.ROLE_TEXT, "正确答案")
        wait_for(lambda: text_of(box) == answer)
        pump(0.5)
        expect_tree("wrong answer", wrong, verdict_tree("解答错误", "枯萎的玫瑰", "正确答案", answer, False))
        expect_spoken("wrong answer", ["解答错误, dialog", "正确答案, text, " + re.escape(answer), "解答错误, label",
                                       "枯萎的玫瑰, image", "确定, push button"])
        click(find(wrong, pyatspi.ROLE_PUSH_BUTTON, "确定"))
        wait_for(lambda: window_named("解答错误") is None)
    wait_for(lambda: text_of(find(main, pyatspi.ROLE_TEXT, "答错次数")) == "1")
    expect_tree("after both verdicts", main, main_tree(text_of(problem_box), True, "1", "1"))
    spoken = []

    # The about window from the menu: a dialog called by its text.
    click(find(main, pyatspi.ROLE_MENU_ITEM, "关于软件"))
    item = wait_for(lambda: next(a for a in descendants(app) if a.getRole() == pyatspi.ROLE_MENU_ITEM
                                 and a.name == "说明" and a.getState().contains(pyatspi.STATE_SHOWING)))
    check("the menu opens", item is not None)
    if item:
        click(item)
    about = wait_for(lambda: window_named(ABOUT))
    check("the about dialog opens", about is not None,
          repr([(w.getRoleName(), w.name) for w in windows()]))
    if about:
        wait_for(lambda: about.getState().contains(pyatspi.STATE_ACTIVE))
        pump(0.5)
        expect_tree("about", about, dialog_tree(ABOUT, ["label | %s |  | showing" % ABOUT,
                                                        "push button | 确定 |  | focused focusable showing"]))
        expect_spoken("about", [re.escape(ABOUT + ", dialog"), re.escape(ABOUT + ", label"), "确定, push button"])
        keys("Escape")
        wait_for(lambda: window_named(ABOUT) is None)

    # The only run with the accessibility bridge up: its shut-down must end cleanly too, with 0
    # and no signal.
    keys("Escape")
    try:
        status = program.wait(timeout=10)
        check("Esc in MainWindow ends the program with 0", status == 0, "exit status %d" % status)
    except subprocess.TimeoutExpired:
        check("Esc in MainWindow ends the program with 0", False, "still running after 10 s")
finally:
    if program.poll() is None:
        program.kill()
        program.wait()

print("screen reader: %d failed" % len(failures))
sys.exit(1 if failures else 0)
