"""Reads the window «Дерево» of the real lab7 over AT-SPI, as a screen reader
does: a frame named «Дерево», its controls by role and name, and the
selected node as text, which follows the memo's caret.

Run inside a D-Bus session with an AT-SPI bus (atspi_test.sh sets it up).
Usage: tree_atspi_test.py LAB7
"""
import subprocess
import sys

import pyatspi

from atspi_test import (check, descendants, exit_status, has_state, keys, press, pump, run_program,
                        text_of, wait_for)


def frames(app):
    return {w.name: w for w in app if w is not None and w.getRole() == pyatspi.ROLE_FRAME}


def selection_text(tree):
    """The label that names the selected node, as a screen reader speaks it."""
    labels = [n for n in descendants(tree) if n.getRole() == pyatspi.ROLE_LABEL]
    texts = [n.name for n in labels]
    return next((t for t in texts if t.startswith("Узел") or t.startswith("Узлов")), None)


def main():
    return run_program(sys.argv[1], run_checks, "accessibility bus, tree window")


def run_checks(lab7, app):
    form = frames(app)["Лабораторная работа №7"]
    nodes = list(descendants(form))
    build = next(n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                 and n.name == "Построить дерево")
    memo = next(n for n in nodes if n.getState().contains(pyatspi.STATE_MULTI_LINE))
    press(build)
    wait_for(lambda: text_of(memo).startswith("D\nC"))

    window_id = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--class", "lab7"],
        check=True, capture_output=True, text=True, timeout=10).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    memo.queryComponent().grabFocus()
    wait_for(lambda: memo.getState().contains(pyatspi.STATE_FOCUSED), 5)
    keys("ctrl+Home", "Down", "Down", "Down", "Down")  # «F»
    keys("shift+F10")
    keys("Up", "Return")
    tree = wait_for(lambda: frames(app).get("Дерево"))
    check("the tree window is a frame named «Дерево»",
          tree is not None and tree.getRole(), pyatspi.ROLE_FRAME)
    if tree is None:
        return
    inside = list(descendants(tree))
    # What is on the screen: the questions' choices wait hidden until asked.
    shown = [n for n in inside if has_state(n, pyatspi.STATE_SHOWING)]
    check("its switch", sorted(n.name for n in shown if n.getRole() == pyatspi.ROLE_RADIO_BUTTON),
          ["По порядку", "Ровно"])
    check("its buttons", sorted(n.name for n in shown if n.getRole() == pyatspi.ROLE_PUSH_BUTTON),
          ["В конец", "В начало", "Вписать", "К следующей написанной строке",
           "К следующему обходу", "Крупнее", "Мельче", "Новое дерево", "Пуск",
           "Сохранить ответы…", "Сохранить…", "Шаг вперёд", "Шаг назад"])
    check("the legend's switch, on", [(n.name, has_state(n, pyatspi.STATE_CHECKED)) for n in shown
                                      if n.getRole() == pyatspi.ROLE_CHECK_BOX
                                      and n.name == "Легенда"],
          [("Легенда", True)])
    check("the legend reads as text",
          [n.description for n in shown if n.name == "Легенда рисунка"],
          ["Легенда: cur — текущий узел; выбранный узел; узел в стеке; путь ListPaths; "
           "путь строки в поле вывода; • пометка «пройден»; ещё не прочитан; пустая ссылка ()"])
    check("the caret's node as text", wait_for(lambda: selection_text(tree) if
                                              "«F»" in (selection_text(tree) or "") else None),
          "Узел «F»: глубина 2, детей нет, строка 5 в поле вывода.")
    # The memo's caret moved on: the text follows.
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    pump(0.3)
    keys("Down")
    check("the next line's node as text", wait_for(lambda: selection_text(tree) if
                                                  "«A»" in (selection_text(tree) or "") else None),
          "Узел «A»: глубина 0, двое детей, строка 6 в поле вывода.")
    keys("ctrl+End")
    check("a path line's leaf as text", wait_for(lambda: selection_text(tree) if
                                                "«J»" in (selection_text(tree) or "") else None),
          "Узел «J»: глубина 3, детей нет, строка 10 в поле вывода. "
          "Путь к нему из корня выделен, это строка 15.")

    close = next(n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                 and n.name == "Закрыть")
    press(close)
    check("«Закрыть» ends the program, the tree window open, with status",
          exit_status(lab7), 0)


if __name__ == "__main__":
    sys.exit(main())
