"""The player of the window «Дерево», keyboard only, on the real window and
over AT-SPI: the picture opened from the memo's menu, steps forwards and
back, play and pause, each step's words heard as the accessible name of the
words changes; the words are Russian, those lab7-list --trace gives in
English for the same step; the steps are as many as the trace's.
Screenshots of the steps go to the folder given.

Run inside a D-Bus session with an AT-SPI bus (atspi_test.sh sets it up).
Usage: player_test.py LAB7 LAB7_LIST SHOTS_DIR
"""
import json
import os
import re
import subprocess
import sys

import pyatspi

from atspi_test import (build_and_open_tree, check, descendants, has_state, keys, pump,
                        run_program, wait_for)

EXAMPLE = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))"

names_heard = []  # (role, new name) of every accessible name change


def key(*names):
    """Real keys, then a moment for the bus to say what they did."""
    keys(*names)
    pump(0.3)


def shot(name):
    os.makedirs(sys.argv[3], exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(sys.argv[3], name)], check=True)


def on_name_changed(event):
    try:
        names_heard.append((event.source.getRole(), event.source.name))
    except Exception:  # the source may be gone
        pass


def traced_words():
    out = subprocess.run([sys.argv[2], "--trace", "--json", "--max-steps", "100000"],
                         input=EXAMPLE, capture_output=True, text=True, check=True).stdout
    return [json.loads(line)["words"] for line in out.splitlines()
            if "words" in json.loads(line)]


def main():
    pyatspi.Registry.registerEventListener(on_name_changed,
                                           "object:property-change:accessible-name")
    return run_program(sys.argv[1], lambda lab7, app: run_checks(app), "player")


def step_of(label):
    # The step's own label, not the words at step 0 («Шаг 0: …»).
    match = re.fullmatch(r"Шаг (\d+)(?: из (\d+) · \w+)?", label.name)
    if not match:
        return None
    return (int(match.group(1)), int(match.group(2)) if match.group(2) else None)


def run_checks(app):
    words = traced_words()
    # Keys only, once built: the memo's menu opens the picture.
    tree = build_and_open_tree(app, key)
    if tree is None:
        return
    tree_nodes = list(descendants(tree))
    sliders = [n for n in tree_nodes if n.getRole() == pyatspi.ROLE_SLIDER and n.name == "Шаг"]
    check("one step slider", len(sliders), 1)
    labels = [n for n in tree_nodes if n.getRole() == pyatspi.ROLE_LABEL]
    step_label = next((n for n in labels if step_of(n)), None)
    check("the step is told", step_label is not None, True)
    if not sliders or step_label is None:
        return
    slider = sliders[0]
    check("it starts at step 0", step_of(step_label), (0, None))
    shot("player-0-opened.png")

    # Tab from the picture, past its own controls, to the player, which
    # records the steps then.
    for _ in range(12):
        if has_state(slider, pyatspi.STATE_FOCUSED):
            break
        key("Tab")
    check("Tab reaches the slider", has_state(slider, pyatspi.STATE_FOCUSED), True)
    check("paused at step 0 of them all",
          wait_for(lambda: step_of(step_label) == (0, len(words)), 10) and step_of(step_label),
          (0, len(words)))
    names_heard.clear()
    key("Right")
    check("Right steps", wait_for(lambda: step_of(step_label)[0] == 1, 5), True)
    # The window's words are Russian: those of lab7-list --trace's first and
    # seventh steps («read «A»», «add «B» left of «A»»).
    check("the first step's words are heard",
          wait_for(lambda: "прочитать «A»" in [n for _, n in names_heard], 5), True)
    for _ in range(6):
        key("Right")
    check("six steps more", step_of(step_label)[0], 7)
    check("the seventh step's words are heard",
          wait_for(lambda: "добавить «B» слева от «A»" in [n for _, n in names_heard], 5), True)
    shot("player-1-step7.png")

    # Space plays, Space again stops at once.
    key("space")
    check("Space plays", wait_for(lambda: step_of(step_label)[0] > 8, 10), True)
    key("space")
    stopped = step_of(step_label)[0]
    pump(1.5)
    check("Space pauses", step_of(step_label)[0], stopped)
    shot("player-2-paused.png")
    names_heard.clear()
    key("Left")
    check("Left steps back", step_of(step_label)[0], stopped - 1)
    words_label = next(n for n in labels if n.name not in ("", step_label.name)
                       and not n.name.startswith("Узел"))
    check("the step before's words are heard, in Russian",
          wait_for(lambda: words_label.name in [n for _, n in names_heard]
                   and re.search("[а-я]", words_label.name) is not None, 5), True)
    key("End")
    check("End goes to the last step", step_of(step_label)[0], len(words))
    shot("player-3-end.png")
    for _ in range(20):
        key("Left")
    shot("player-4-paths.png")
    key("Home")
    check("Home goes back to step 0", step_of(step_label)[0], 0)


if __name__ == "__main__":
    sys.exit(main())
