"""«Проверь себя» on the real window «Дерево», by keys: the switch on, Enter
plays to the first question (from the reader's last tokens, on into
ListInOrder), and ten questions are answered with the digits,
the node typed where the branch moves cur, and Enter, some right and some
wrong on purpose, the right answer taken from lab7-list --trace --json. Each
verdict, the score and the code pane's reason are checked, and the answers
are saved through the file dialog and read back. A screenshot of a question
goes to the folder given.

Run inside a D-Bus session with an AT-SPI bus (atspi_test.sh sets it up).
Usage: quiz_test.py LAB7 LAB7_LIST SHOTS_DIR
"""
import json
import os
import re
import subprocess
import sys
import tempfile

import pyatspi

from atspi_test import (build_and_open_tree, check, descendants, has_state, keys, pump,
                        run_program, wait_for)

EXAMPLE = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))"
WRONG = {1, 4, 5, 8}  # the answers given wrong on purpose, by number

names_heard = []  # every accessible name change: what the announcer says


def on_name_changed(event):
    try:
        names_heard.append(event.source.name)
    except Exception:  # the source may be gone
        pass


def trace():
    out = subprocess.run([sys.argv[2], "--trace", "--json", "--max-steps", "100000"],
                         input=EXAMPLE, capture_output=True, text=True, check=True).stdout
    return [json.loads(line) for line in out.splitlines()]


def expected_answer(steps, k):
    """The choice's words and the node for the question before step k (1-based),
    read off the trace: the branch whose first step comes next."""
    before = steps[k - 2] if k >= 2 else None
    step = steps[k - 1]
    after = steps[k] if k < len(steps) else None
    routine = before["routine"]
    ends = step["routine"] != routine
    if routine == "BuildTree":
        if before["action"] == "pop":
            return ("левую" if step["action"] == "push" else "правую"), None
        if ends:
            return "чтение окончено", None
        return {"read-name": "даст имя", "read-empty": "даст «()»",
                "read-blank": "пустую лексему"}[step["action"]], None
    if ends:
        return "обход окончен", None
    if routine == "ListInOrder":
        word = {"cur-left": "налево", "cur-right": "направо",
                "pop": "снять со стека и написать"}[step["action"]]
        return word, step["cur"]
    if step["action"] == "push":
        return ("налево" if after["action"] == "cur-left" else "направо"), after["cur"]
    if step["action"] == "write":
        return "лист: написать путь", None
    return "назад", step["cur"]


def key(*names):
    keys(*names)
    pump(0.2)


def shot(name):
    os.makedirs(sys.argv[3], exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(sys.argv[3], name)], check=True)


def main():
    pyatspi.Registry.registerEventListener(on_name_changed,
                                           "object:property-change:accessible-name")
    return run_program(sys.argv[1], lambda lab7, app: run_checks(app), "quiz")


def run_checks(app):
    steps = trace()
    tree = build_and_open_tree(app, key)
    if tree is None:
        return

    def find(role, name=None, pattern=None):
        for n in descendants(tree):
            if n.getRole() == role and (name is None or n.name == name) and \
                    (pattern is None or re.match(pattern, n.name or "")):
                return n
        return None

    quiz = find(pyatspi.ROLE_CHECK_BOX, "Проверь себя")
    code_switch = find(pyatspi.ROLE_CHECK_BOX, "Код")
    check("the switches are there", (quiz is not None, code_switch is not None), (True, True))
    if quiz is None:
        return
    quiz.queryAction().doAction(0)
    check("the switch is on", wait_for(lambda: has_state(quiz, pyatspi.STATE_CHECKED), 5), True)
    check("the code is shown with it",
          wait_for(lambda: has_state(code_switch, pyatspi.STATE_CHECKED), 5), True)
    code = find(pyatspi.ROLE_TEXT, "Код")
    check("the code pane is there", code is not None and has_state(code, pyatspi.STATE_SHOWING),
          True)
    step_label = find(pyatspi.ROLE_LABEL, pattern=r"Шаг \d+")
    score = find(pyatspi.ROLE_LABEL, pattern=r"Верно \d+ из \d+")
    check("the score starts at nought", score is not None and score.name, "Верно 0 из 0")

    def step_now():
        match = re.match(r"Шаг (\d+)", step_label.name)
        return int(match.group(1)) if match else -1

    def choice_buttons():
        found = []
        for n in descendants(tree):
            match = re.match(r"([1-4]) (.*)", n.name or "")
            if n.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON) and match and \
                    has_state(n, pyatspi.STATE_SHOWING):
                found.append((int(match.group(1)), match.group(2)))
        return sorted(found)

    def verdict():
        n = find(pyatspi.ROLE_LABEL, pattern=r"(Верно|Неверно)[.:]")
        return n.name if n is not None else ""

    # From the reader's last tokens on, so that the questions reach
    # ListInOrder, whose branches move cur; Enter, with no question
    # waiting, plays on to the first one.
    slider = find(pyatspi.ROLE_SLIDER, "Шаг")
    slider.queryComponent().grabFocus()
    check("the steps are recorded", wait_for(lambda: re.match(r"Шаг \d+ из", step_label.name), 10)
          is not None, True)
    slider.queryValue().currentValue = 81.0
    check("the slider moves the player", wait_for(lambda: step_now() == 81, 5), True)
    window_id = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Дерево$"],
                               capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    key("Return")
    given = []
    right = 0
    wrong_node_given = False
    last_verdict = ""
    for number in range(10):

        check(f"question {number + 1} is asked",
              wait_for(lambda: len(choice_buttons()) >= 2, 20), True)
        choices = choice_buttons()
        k = step_now() + 1
        word, node = expected_answer(steps, k)
        good = [i for i, text in choices if word in text]
        check(f"question {number + 1} (before step {k}): the right answer is offered once",
              len(good), 1)
        if not good:
            return
        # One answer, past the fifth, names the wrong node for the right branch.
        wrong_node = not wrong_node_given and number >= 5 and node is not None
        wrong_node_given |= wrong_node
        wrong = number in WRONG or wrong_node
        pick = good[0] if not wrong or wrong_node else next(i for i, _ in choices if i != good[0])
        if number == 0:
            shot("quiz-question.png")
            check("the question and its choices are heard",
                  wait_for(lambda: any(n.startswith("Что дальше?, 1 ") and word in n
                                       for n in names_heard), 5), True)
        key(str(pick))
        picked_text = dict(choices)[pick]
        moves = any(w in picked_text for w in ("налево", "направо", "снять", "назад"))
        if moves:
            # The node the branch takes cur to; for a wrong one, the root, or
            # for the wrong node a leaf that is never where a branch goes.
            key(*list(node if node and not wrong else "J" if wrong_node and node != "J" else
                      "A" if node != "A" else "B"))
        key("Return")
        check(f"question {number + 1}: the verdict",
              wait_for(lambda: verdict() != last_verdict and verdict(), 5) and
              verdict().split()[0], "Неверно." if wrong else "Верно:")
        last_verdict = verdict()
        right += not wrong
        given.append((k, wrong))
        check(f"question {number + 1}: the score",
              wait_for(lambda: score.name == f"Верно {right} из {number + 1}", 5) and score.name,
              f"Верно {right} из {number + 1}")
        check(f"question {number + 1}: the verdict and the score are heard",
              wait_for(lambda: any(n.startswith(verdict()) and n.endswith(f"Верно {right} из {number + 1}")
                                   for n in names_heard), 5), True)
        if wrong:
            check(f"question {number + 1}: the code says why",
                  bool(code.description), True)
            # The player waits on the step; Enter plays on.
            key("Return")
    shot("quiz-answered.png")

    # The switch off, a step by the player's key is heard with its line.
    quiz.queryAction().doAction(0)
    check("the switch is off", wait_for(lambda: not has_state(quiz, pyatspi.STATE_CHECKED), 5),
          True)
    slider.queryComponent().grabFocus()
    wait_for(lambda: has_state(slider, pyatspi.STATE_FOCUSED), 5)
    names_heard.clear()
    k = step_now() + 1
    key("Right")
    check("a step is heard with its line of the code",
          wait_for(lambda: any(f". Строка {steps[k - 1]['code_line']}: " in n
                               for n in names_heard), 5) and step_now() == k, True)

    # The answers saved through the dialog, by the button and then keys.
    folder = tempfile.mkdtemp()
    path = os.path.join(folder, "answers.json")
    save = find(pyatspi.ROLE_PUSH_BUTTON, "Сохранить ответы…")
    box = save.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", "1"], check=True)
    dialog = wait_for(lambda: next((w for w in app if w is not None and
                                    w.name == "Сохранить ответы"), None), 10)
    shot("quiz-save.png")
    check("the save dialog opens", dialog is not None, True)
    pump(0.5)
    key("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "20", path], check=True)
    key("Return")
    check("the answers are saved", wait_for(lambda: os.path.exists(path), 10), True)
    pump(0.5)
    with open(path, encoding="utf-8") as f:
        saved = json.load(f)
    check("the saved tree", saved["tree"], EXAMPLE)
    check("the saved score", (saved["right"], saved["asked"], saved["score"]),
          (right, 10, f"Верно {right} из 10"))
    check("the saved questions", [(q["step"], not q["right"]) for q in saved["questions"]], given)
    check("each question's expected and given answers",
          [q["expected"] == q["given"] and q["node"] == q["given_node"]
           for q in saved["questions"]],
          [not wrong for _, wrong in given])
    check("one answer named the wrong node for the right branch",
          sum(q["expected"] == q["given"] and q["node"] != q["given_node"]
              for q in saved["questions"]), 1)
    check("the nodes named, where the branch moves cur",
          [q["given_node"] == q["node"] for q in saved["questions"] if q["right"]],
          [True] * right)


if __name__ == "__main__":
    sys.exit(main())
