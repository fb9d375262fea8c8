"""What Orca says of lab7, keys only: the build, the memo's menu opened by
Shift+F10, the window «Дерево» opened from it, the player's steps by the
slider's keys and by Space on a focused button, playing and pausing, the
stack asked for, and a refusal. Each text Orca gives speech-dispatcher is a
line of its log ("Incoming text:"); everything said is printed at the end.

Run inside a D-Bus session with an AT-SPI bus and Orca (orca_test.sh).
Usage: orca_test.py LAB7 SPEECH_LOG
"""
import html
import os
import re
import subprocess
import sys
import time

failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append(what)
        print(f"FAIL: {what}: got {actual!r}, expected {expected!r}")


def said():
    """Every text given to speech so far, its marks and tags taken off."""
    try:
        with open(sys.argv[2], encoding="utf-8", errors="replace") as log:
            lines = log.read().split("\n")
    except FileNotFoundError:
        return []
    texts = []
    for line in lines:
        match = re.search(r"Incoming text: \|(.*)\|?$", line)
        if match:
            text = re.sub(r"<[^>]*>", "", match.group(1)).rstrip("|")
            texts.append(html.unescape(text).strip())
    return texts


def wait_for(condition, seconds=10):
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.1)


def key(*names, settle=0.6):
    subprocess.run(["xdotool", "key", "--delay", "80", *names], check=True)
    time.sleep(settle)


def heard_after(mark, text, seconds=8):
    """True once `text` is said (the whole of an utterance, or its end after a
    role word) after the first `mark` utterances."""
    def found():
        return any(t == text or t.endswith(" " + text) or t == text + "."
                   or t.endswith(" " + text + ".") for t in said()[mark:])
    return wait_for(found, seconds)


def tab_to(keys, start, seconds=2):
    """Presses `keys` until Orca says something beginning with `start`, at
    most 12 times; true once it has."""
    mark = len(said())
    for _ in range(12):
        key(keys, settle=0.4)
        if heard_start(mark, start, 0.8):
            return True
    return heard_start(mark, start, seconds)


def heard_start(mark, start, seconds):
    return wait_for(lambda: any(t.startswith(start) for t in said()[mark:]), seconds)


# The example's first steps in the player's words: lab7-list --trace's
# «read «A»», «make the tree, root «A»», «push «A»», «read «B»», in Russian.
FIRST_WORDS = ["прочитать «A»", "создать дерево, корень «A»", "положить «A» в стек",
               "прочитать «B»"]


def notifications(mark):
    """The notifications said after `mark`, without their role word."""
    return [t.removeprefix("notification ").rstrip(".") for t in said()[mark:]
            if t.startswith("notification ")]


def main():
    lab7 = sys.argv[1]
    if not wait_for(lambda: "Screen reader on." in said(), 30):
        print("FAIL: Orca never spoke; its log:")
        print(open(os.path.join(os.path.dirname(sys.argv[2]), "..", "orca.log")).read()[-3000:])
        return 1
    program = subprocess.Popen([lab7])
    try:
        run_checks()
    finally:
        program.kill()
        program.wait()
    print("What Orca said:")
    for text in said():
        print("  " + text)
    print(f"Orca: {len(failures)} failed")
    return 1 if failures else 0


def run_checks():
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class", "lab7"],
                            capture_output=True, text=True, timeout=15).stdout.split()[0]
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
    check("the form is announced", heard_after(0, "Лабораторная работа No7 frame"), True)

    # Tab past the memo to the build command; Space builds.
    key("Tab")
    key("Tab")
    check("Tab reaches the build command", heard_after(0, "Построить дерево push button"), True)
    mark = len(said())
    key("space")
    check("the build is heard with its size",
          heard_after(mark, "notification Построено: 10 имён, 5 путей"), True)

    # The memo's menu by Shift+F10: its first entry is said; its last opens
    # the picture.
    key("shift+Tab")
    mark = len(said())
    key("shift+F10")
    check("the menu's first entry is said", heard_after(mark, "Select All\tCtrl+A"), True)
    mark = len(said())
    key("Up")
    check("Up reaches «Показать дерево»", heard_after(mark, "Показать дерево"), True)
    key("Return", settle=1.5)
    check("the window «Дерево» is announced", heard_after(mark, "Дерево frame"), True)

    # Tab past the picture's own controls to the player's slider.
    check("Tab reaches the step slider", tab_to("Tab", "Шаг slider 0"), True)
    time.sleep(1)  # the steps are recorded meanwhile
    mark = len(said())
    key("Right", settle=1)
    key("Right", settle=1)
    key("Right", settle=1)
    check("each step by a key is said once, in order", notifications(mark), FIRST_WORDS[:3])

    # Space on the focused «Шаг вперёд» presses it: one step, said.
    check("Tab reaches «Шаг вперёд»", tab_to("Tab", "Шаг вперёд push button"), True)
    mark = len(said())
    key("space", settle=1.5)
    check("Space on «Шаг вперёд» takes one step", notifications(mark), [FIRST_WORDS[3]])

    # Back on the slider, Space plays and Space again pauses: only the words
    # where it stopped are said.
    check("Shift+Tab reaches the slider again", tab_to("shift+Tab", "Шаг slider 4"), True)
    mark = len(said())
    key("space", settle=2.5)
    key("space", settle=1.5)
    paused = notifications(mark)
    check("while playing nothing, at the pause its words", len(paused), 1)
    check("the words at the pause are a later step's",
          bool(paused) and paused[0] not in FIRST_WORDS, True)

    # S tells the stack.
    mark = len(said())
    key("s", settle=1.5)
    check("S tells the stack",
          any(t.startswith(("Глубина стека", "Стек пуст")) for t in notifications(mark)), True)

    # Back on the form, Shift+Tab from the memo reaches the input box; an
    # empty one is refused, and the refusal is heard from its message box.
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
    check("Shift+Tab reaches the input box", tab_to("shift+Tab", "Введите дерево в скобочной форме"),
          True)
    key("ctrl+a", "BackSpace")
    check("back to the build command", tab_to("Tab", "Построить дерево push button"), True)
    mark = len(said())
    key("space", settle=1.5)
    check("a refusal is heard from its message box",
          wait_for(lambda: any("Введите дерево!!!" in t for t in said()[mark:]), 5), True)
    key("Return")


if __name__ == "__main__":
    sys.exit(main())
