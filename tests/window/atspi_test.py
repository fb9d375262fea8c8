"""Reads and drives the real lab7 window over AT-SPI, as a screen reader
does: names, roles, the label relation, the two commands' press actions and
keys, the memo's caret, text and what it tells of a new listing. Keys are
real X input sent by xdotool.

Run inside a D-Bus session with an AT-SPI bus (atspi_test.sh sets it up).
Usage: atspi_test.py LAB7
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

EXAMPLE = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))"
EXAMPLE_LINES = ["D", "C", "E", "B", "F", "A", "G", "I", "H", "J",
                 "A -> B -> C -> D", "A -> B -> C -> E", "A -> B -> F",
                 "A -> G -> H -> I", "A -> G -> H -> J"]
PROMPT = "Введите дерево в скобочной форме"

failures = []
caret_moves = []  # (source, new offset), as a screen reader hears them
text_changes = []  # (source, "insert" or "delete", offset, length, text)


def check(what, actual, expected):
    if actual != expected:
        failures.append(what)
        print(f"FAIL: {what}: got {actual!r}, expected {expected!r}")


def pump(seconds):
    """Lets the bus deliver its events for `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while GLib.MainContext.default().iteration(False):
            pass
        time.sleep(0.02)


def wait_for(condition, seconds=10):
    """Polls `condition` until it gives a true value or time runs out."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        pump(0.1)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def has_state(node, state):
    return node.getState().contains(state)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def targets(node, relation_type):
    return [relation.getTarget(i)
            for relation in node.getRelationSet()
            if relation.getRelationType() == relation_type
            for i in range(relation.getNTargets())]


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    return action.doAction(names.index("Press"))


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True)


def settled(get, expected, seconds=5):
    """Waits for `get()` to give `expected`, or for time to run out, and
    gives what it gives then."""
    wait_for(lambda: get() == expected, seconds)
    return get()


def build_and_open_tree(app, key):
    """Builds the form's text with its command, then opens «Дерево» from the
    memo's menu by keys (`key` presses them); the window, or None."""
    form = [w for w in app if w is not None][0]
    nodes = list(descendants(form))
    build = [n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
             and n.name == "Построить дерево"][0]
    memo = [n for n in nodes if has_state(n, pyatspi.STATE_MULTI_LINE)][0]
    window_id = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--class", "lab7"],
        check=True, capture_output=True, text=True, timeout=10).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    build.queryAction().doAction(0)
    check("the build fills the memo",
          wait_for(lambda: memo.queryText().characterCount > 0) > 0, True)
    memo.queryComponent().grabFocus()
    wait_for(lambda: has_state(memo, pyatspi.STATE_FOCUSED), 5)
    key("shift+F10")
    key("Up", "Return")
    tree = wait_for(lambda: next((w for w in app if w is not None and w.name == "Дерево"), None))
    check("the window «Дерево» opens", tree is not None, True)
    return tree


def find_application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "lab7":
            return app
    return None


def on_caret_moved(event):
    caret_moves.append((event.source, event.detail1))


def on_text_changed(event):
    kind = event.type.split(":")[-1]
    text_changes.append((event.source, kind, event.detail1, event.detail2,
                         event.any_data))


def exit_status(lab7, seconds=10):
    """lab7's exit status once it has ended, or "still running" after `seconds`."""
    try:
        return lab7.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return "still running"


def run_program(path, checks, title):
    """Starts lab7 at `path` with its accessibility on, runs `checks(lab7, app)`
    once its application is on the bus (a failure if it never comes), and ends
    it if it is still running; the exit status to give."""
    lab7 = subprocess.Popen([path], env=dict(
        os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    try:
        app = wait_for(find_application)
        if app is None:
            check("lab7 on the accessibility bus", None, "lab7")
        else:
            checks(lab7, app)
    finally:
        if lab7.poll() is None:
            lab7.kill()
            lab7.wait()
    print(f"{title}: {len(failures)} failed")
    return 1 if failures else 0


def main():
    pyatspi.Registry.registerEventListener(on_caret_moved, "object:text-caret-moved")
    pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")
    return run_program(sys.argv[1], run_checks, "accessibility bus")


def run_checks(lab7, app):
    windows = [w for w in app if w is not None]
    check("windows", [(w.getRole(), w.name) for w in windows],
          [(pyatspi.ROLE_FRAME, "Лабораторная работа №7")])
    window = windows[0]
    check("the window is not resizable", has_state(window, pyatspi.STATE_RESIZABLE), False)
    nodes = list(descendants(window))

    # The prompt labels the input box, both ways.
    labels = [n for n in nodes if n.getRole() == pyatspi.ROLE_LABEL
              and n.name == PROMPT]
    check("one prompt label", len(labels), 1)
    edits = [n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT
             and has_state(n, pyatspi.STATE_EDITABLE)]
    check("one editable text", len(edits), 1)
    if len(labels) != 1 or len(edits) != 1:
        return
    label, edit = labels[0], edits[0]
    check("input box labelled by the prompt",
          [t.name for t in targets(edit, pyatspi.RELATION_LABELLED_BY)],
          [PROMPT])
    check("prompt is the label for the input box",
          [t.getRole() for t in targets(label, pyatspi.RELATION_LABEL_FOR)],
          [pyatspi.ROLE_TEXT])
    check("input box's name", edit.name, PROMPT)
    check("input box's text", text_of(edit), EXAMPLE)

    # The two commands: push buttons with a press action that take the
    # focus, as the memo and the input box do.
    buttons = {n.name: n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON}
    check("push buttons", sorted(buttons), ["Закрыть", "Построить дерево"])
    if sorted(buttons) != ["Закрыть", "Построить дерево"]:
        return
    for name, button in buttons.items():
        check(f"«{name}» actions", action_names(button), ["Press", "SetFocus"])
        check(f"«{name}» takes the focus",
              has_state(button, pyatspi.STATE_FOCUSABLE), True)
    # The memo, whatever its widget: the one multi-line text.
    memos = [n for n in nodes if has_state(n, pyatspi.STATE_MULTI_LINE)]
    check("one multi-line memo", len(memos), 1)
    if len(memos) != 1:
        return
    memo = memos[0]
    check("memo's name", memo.name, "Результат")
    check("memo is read-only", has_state(memo, pyatspi.STATE_EDITABLE), False)
    check("memo starts empty", text_of(memo), "")
    build, close = buttons["Построить дерево"], buttons["Закрыть"]
    focusable = [n for n in nodes if has_state(n, pyatspi.STATE_FOCUSABLE)]
    check("what takes the focus", len(focusable), 4)
    check("the input box, the memo and both commands take the focus",
          all(n in (edit, memo, build, close) for n in focusable), True)

    # Real keys go to the window that holds the X focus.
    window_id = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--class", "lab7"],
        check=True, capture_output=True, text=True, timeout=10).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    edit.queryComponent().grabFocus()
    check("input box takes the focus",
          wait_for(lambda: has_state(edit, pyatspi.STATE_FOCUSED), 5), True)
    def focused():
        return next((name for name, node in (("input", edit), ("memo", memo),
                                             ("build", build), ("close", close))
                     if has_state(node, pyatspi.STATE_FOCUSED)), "elsewhere")
    # Enter builds nothing: once the Tab after it has moved the focus, the
    # program has seen both keys.
    keys("Return", "KP_Enter", "Tab")
    check("the Tab after Enter", settled(focused, "memo"), "memo")
    check("Enter builds nothing", text_of(memo), "")
    keys("shift+Tab")
    check("Shift+Tab goes back", settled(focused, "input"), "input")
    def tab():
        """Presses Tab and gives where the focus goes once it has moved."""
        before = focused()
        keys("Tab")
        return wait_for(lambda: focused() != before and focused(), 5) or before
    focus_order = [tab() for _ in range(5)]
    check("Tab cycles", focus_order, ["memo", "build", "close", "input", "memo"])

    # Space on the command builds, and the memo tells the bus what it now
    # holds, which is what makes a screen reader hear a new listing.
    check("Tab reaches the command", tab(), "build")
    text_changes.clear()
    keys("space")
    listed = "\n".join(EXAMPLE_LINES)
    check("Space on the command fills the memo",
          wait_for(lambda: text_of(memo) == listed) and text_of(memo), listed)
    check("the memo tells of the listing inserted",
          wait_for(lambda: [c for c in text_changes if c[0] == memo]),
          [(memo, "insert", 0, len(listed), listed)])
    check("the command keeps the focus", focused(), "build")
    check("the build leaves the input box", text_of(edit), EXAMPLE)

    # The press action builds, as a click does: the old listing is removed
    # and the new one inserted.
    text_changes.clear()
    check("«Построить дерево» press accepted", press(build), True)
    check("a second build tells of the old lines removed and the new inserted",
          wait_for(lambda: [c[1:4] for c in text_changes if c[0] == memo] or None),
          [("delete", 0, len(listed)), ("insert", 0, len(listed))])
    check("a second build gives the same lines, not twice as many",
          text_of(memo), listed)

    # The memo's caret moves by keyboard and selects; typing changes nothing.
    memo.queryComponent().grabFocus()
    check("memo takes the focus",
          wait_for(lambda: has_state(memo, pyatspi.STATE_FOCUSED), 5), True)
    text = memo.queryText()
    def caret():
        return text.caretOffset
    keys("ctrl+Home")
    check("caret after Ctrl+Home", settled(caret, 0), 0)
    caret_moves.clear()
    keys("Down")
    check("caret after Down", settled(caret, len("D\n")), len("D\n"))
    # What makes a screen reader speak the line the caret comes to.
    check("Down tells the bus the caret moved",
          wait_for(lambda: caret_moves, 3) == [(memo, len("D\n"))], True)
    keys("Down", "End")
    check("caret after Down, End", settled(caret, len("D\nC\nE")), len("D\nC\nE"))
    keys("shift+Down")
    selected = [(len("D\nC\nE"), len("D\nC\nE\nB"))]
    check("Shift+Down selects to the next line's end",
          settled(lambda: [text.getSelection(i) for i in range(text.getNSelections())],
                  selected), selected)
    keys("ctrl+End")
    check("caret after Ctrl+End", settled(caret, len(listed)), len(listed))
    # A page is as many lines as the memo shows, about eight.
    keys("ctrl+Home")
    settled(caret, 0)
    keys("Next")
    page = wait_for(caret, 5)
    check("Page Down goes five lines or more, to a line's start",
          (listed[:page].count("\n") >= 5, listed[page - 1:page]), (True, "\n"))
    keys("Prior")
    check("caret after Page Down, Page Up", settled(caret, 0), 0)
    # Typing changes nothing: once the Ctrl+End after it has moved the
    # caret, the program has seen every key.
    subprocess.run(["xdotool", "type", "--delay", "30", "typed"], check=True)
    keys("BackSpace", "Delete", "Return", "ctrl+Home", "Delete", "x", "ctrl+End")
    check("the Ctrl+End after typing", settled(caret, len(listed)), len(listed))
    check("typing leaves the memo", text_of(memo), listed)

    # A paste far longer than one message to a screen reader: it hears the
    # old text removed and the start of the new one inserted, and asks for
    # no more than that start at a time.
    reach = 4_194_304
    pasted = "(A" + "(Ёж()())" * (reach // 8 + 100)
    path = os.path.join(os.environ["XDG_RUNTIME_DIR"], "pasted.txt")
    with open(path, "w", encoding="utf-8") as out:
        out.write(pasted)
    offer = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet", "-i", path],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        edit.queryComponent().grabFocus()
        check("input box takes the focus again",
              wait_for(lambda: has_state(edit, pyatspi.STATE_FOCUSED), 5), True)
        before = text_of(edit)
        text_changes.clear()
        keys("ctrl+a", "ctrl+v")
        heard = wait_for(lambda: [c for c in text_changes if c[0] == edit and c[1] == "insert"],
                         30)
        check("a long paste is heard as its start inserted",
              [(c[1], c[2], c[3], c[4] == pasted[:reach]) for c in heard],
              [("insert", 0, reach, True)])
        check("the text it replaced is heard removed",
              [c[1:4] for c in text_changes if c[0] == edit and c[1] == "delete"],
              [("delete", 0, len(before))])
        check("a long text's character count", edit.queryText().characterCount, len(pasted))
        check("a long text read whole gives its start", text_of(edit) == pasted[:reach], True)
    finally:
        offer.kill()

    # «Закрыть» ends the program, normally.
    check("«Закрыть» press accepted", press(buttons["Закрыть"]), True)
    check("«Закрыть» ends the program with status", exit_status(lab7), 0)


if __name__ == "__main__":
    sys.exit(main())
