#!/usr/bin/python3
"""lab7.html by the keyboard alone, and at any width: Tab reaches every
control, each with a visible focus; Space and Enter build, show the tree
and copy the link, and the player's keys step it; the messages and the
player's words are live regions. At 360 pixels the form stands over the
picture and both are in sight, with nothing wider than the screen, as at
200 % zoom; a screenshot of each is kept for a look (SHOTS_DIR).
Usage: keyboard_test.py LAB7_LIST PAGE SHOTS_DIR"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from checks import check, failures  # noqa: E402
from devtools import Page, find_chromium  # noqa: E402

CONTROLS = ["memo", "edit", "build", "show-tree", "copy-link", "kind", "zoom-in", "zoom-out",
            "fit", "save-png", "save-svg", "picture", "to-start", "walk-back", "step-back",
            "play", "step-forward", "walk-forward", "to-end", "slider", "legend-switch", "code-switch",
            "quiz-switch", "fresh-size", "fresh-tree"]
FOCUSED = "(document.activeElement.id || document.activeElement.name || '')"
# How an element looks: its outline and colours.
LOOK = """(() => { const s = getComputedStyle(document.activeElement);
  return [s.outlineStyle, s.outlineWidth, s.backgroundColor, s.color].join(' '); })()"""
UNFOCUSED_LOOK = """((id) => { const e = document.getElementById(id) || document.getElementsByName(id)[0];
  const s = getComputedStyle(e);
  return [s.outlineStyle, s.outlineWidth, s.backgroundColor, s.color].join(' '); })"""

TAB = dict(key="Tab", code="Tab", key_code=9)
SPACE = dict(key=" ", code="Space", key_code=32, text=" ")
ENTER = dict(key="Enter", code="Enter", key_code=13, text="\r")
RIGHT = dict(key="ArrowRight", code="ArrowRight", key_code=39)
END = dict(key="End", code="End", key_code=35)
PAGE_DOWN = dict(key="PageDown", code="PageDown", key_code=34)


def tab_to(page, wanted, limit=40):
    for _ in range(limit):
        page.key(**TAB)
        if page.eval(FOCUSED) == wanted:
            return True
    check(f"Tab reaches {wanted}", False, True)
    return False


def rect(page, selector):
    return page.eval(f"""(() => {{ const r = document.querySelector('{selector}').getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom]; }})()""")


def check_width(page, width, shots, name, scale=1):
    """The form over the picture, both in sight after a build, nothing wider
    than the screen."""
    page.send("Emulation.setDeviceMetricsOverride", width=width, height=740,
              deviceScaleFactor=scale, mobile=width < 500)
    page.eval("page.build(); page.showTree(true); page.go(149); new Promise((r) => setTimeout(r, 100))")
    check(f"{name}: nothing wider than the screen",
          page.eval("document.documentElement.scrollWidth"),
          page.eval("document.documentElement.clientWidth"))
    form, picture = rect(page, "#form"), rect(page, "#picture")
    check(f"{name}: the form within the screen", form[0] >= 0 and form[2] <= width, True)
    check(f"{name}: the picture within the screen", picture[0] >= 0 and picture[2] <= width, True)
    check(f"{name}: the picture under the form", picture[1] >= form[3] - 1, True)
    # Scrolled to the picture, it is in sight whole, and drawn.
    page.eval("document.getElementById('picture').scrollIntoView({ block: 'end' })")
    picture = rect(page, "#picture")
    check(f"{name}: the picture in sight", picture[1] >= 0 and picture[3] <= 740, True)
    inked = page.eval("""(() => { const c = document.getElementById('picture');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let ink = 0; for (let i = 0; i < d.length; i += 4) if (d[i] < 100) ++ink; return ink; })()""")
    check(f"{name}: the picture drawn", inked > 200, True)
    page.eval("window.scrollTo(0, 0)")
    page.screenshot(os.path.join(shots, f"lab7-web-{name}.png"))


def main():
    program, page_path, shots = sys.argv[1:4]
    if find_chromium() is None:
        print("SKIP: no chromium (scripts/install-deps --test installs it)")
        return 77
    os.makedirs(shots, exist_ok=True)
    url = "file://" + os.path.abspath(page_path)
    with Page(url) as page:
        for region in ("message", "step-words"):
            check(f"#{region} is a live region",
                  page.eval(f"document.getElementById('{region}').getAttribute('aria-live')"), "polite")
        # Build with Space on «Построить дерево».
        if tab_to(page, "build"):
            page.key(**SPACE)
        listing = subprocess.run([program, page.eval("document.getElementById('edit').value")],
                                 capture_output=True).stdout.decode()
        check("Space on «Построить дерево» builds", page.eval("page.memoText()"), listing)
        # Show the tree with Enter.
        if tab_to(page, "show-tree"):
            page.key(**ENTER)
        check("Enter on «Показать дерево» shows the tree",
              page.eval("!document.getElementById('tree-panel').hidden"), True)
        # The walks are recorded once the first frame is out.
        check("the player comes", page.eval("""new Promise((done) => {
            const wait = () => page.recorded() ? done(true) : setTimeout(wait, 10);
            wait(); })"""), True)
        # Every control in turn from the first, each with a visible focus.
        page.eval("document.getElementById('memo').focus()")
        reached = []
        for _ in range(len(CONTROLS) + 1):
            focused = page.eval(FOCUSED)
            if focused in reached or focused == "":
                break
            reached.append(focused)
            look = page.eval(LOOK)
            page.eval("document.activeElement.blur()")
            unfocused = page.call(UNFOCUSED_LOOK, focused)
            page.eval(f"(document.getElementById('{focused}') || "
                      f"document.getElementsByName('{focused}')[0]).focus()")
            check(f"{focused} shows its focus", look != unfocused, True)
            page.key(**TAB)
        check("Tab reaches every control, in order", reached, CONTROLS)
        # The legend opens from the keyboard, and tells the window's words
        # for the marks this picture draws, each beside its sample.
        page.eval("document.getElementById('legend-switch').focus()")
        page.key(**ENTER)
        check("Enter opens the legend", page.eval("document.getElementById('legend').open"), True)
        check("the legend's rows", page.eval("""[...document.querySelectorAll('#legend-rows li')]
            .map((li) => [li.querySelector('canvas') !== null, li.textContent])"""),
              [[True, w] for w in ["cur — текущий узел", "выбранный узел", "узел в стеке",
                                   "путь ListPaths", "• пометка «пройден»", "ещё не прочитан"]])
        page.key(**ENTER)
        # The player from its slider: Right, End, Page Down from step 0.
        if tab_to(page, "slider"):
            for _ in range(3):
                page.key(**RIGHT)
            check("Right steps", page.eval("page.showStep().step"), 3)
            page.key(**END)
            steps = page.eval("Number(document.getElementById('slider').max)")
            check("End goes to the last step", page.eval("page.showStep().step"), steps)
            page.eval("page.go(0)")
            page.key(**PAGE_DOWN)
            check("Page Down goes to the next walk", page.eval("page.showStep().routine"),
                  "ListInOrder")
            check("the words are told", page.eval("document.getElementById('step-words').textContent"),
                  page.eval("page.showStep().russian"))
        # «Проверь себя» by the keys: Space on its switch, then from step 0 the
        # player stops before the first branch; two questions answered with a
        # digit, a node's name where the branch moves cur, and Enter.
        if tab_to(page, "quiz-switch"):
            page.key(**SPACE)
        check("Space turns «Проверь себя» on", page.eval("document.getElementById('quiz-switch').checked"), True)
        page.eval("page.go(0)")
        page.eval("document.getElementById('slider').focus()")
        for asked in range(1, 3):
            for _ in range(40):
                if not page.eval("document.getElementById('asking').hidden"):
                    break
                page.eval("document.getElementById('slider').focus()")
                page.key(**RIGHT)
            check(f"question {asked} is asked", page.eval("document.getElementById('asking').hidden"), False)
            page.key(key="1", code="Digit1", key_code=49, text="1")
            if not page.eval("document.getElementById('quiz-node').disabled"):
                page.send("Input.insertText", text=page.eval("page.showStep().cur.replace('\u2022', '')"))
            page.key(**ENTER)
            verdict = page.eval("document.getElementById('verdict').textContent")
            check(f"question {asked} is judged", verdict.startswith(("Верно: ", "Неверно. Правильно: ")), True)
            check(f"question {asked} is scored", page.eval("document.getElementById('score').textContent").endswith(f" из {asked}"), True)
        # A branch that moves cur, its node named by a click in the picture:
        # Enter then answers, wherever the click left the focus.
        moves = []
        for _ in range(300):
            page.eval("page.go(page.showStep().step + 1)")
            if not page.eval("document.getElementById('asking').hidden"):
                moves = page.eval("[...document.querySelectorAll('#choices input')].map((r) => r.dataset.moves)")
                if "1" in moves:
                    break
                page.eval("page.choose(0); page.answer()")
        check("a question whose branch moves cur", "1" in moves, True)
        if "1" in moves:
            page.eval(f"page.choose({moves.index('1')}); page.fit()")
            page.eval("new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50)))")
            # The root stands at the picture's top, in the middle.
            x, y = page.eval("""(() => { const c = document.getElementById('picture').getBoundingClientRect();
                return [c.left + c.width / 2, c.top + 25]; })()""")
            for kind in ("mousePressed", "mouseReleased"):
                page.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
            check("the click names the node", page.eval("document.getElementById('quiz-node').value"),
                  page.eval("document.getElementById('edit').value")[1])
            page.key(**ENTER)
            check("Enter after the click answers", page.eval("document.getElementById('asking').hidden"), True)

        # Copy the link with Enter.
        page.send("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        step = page.eval("page.showStep().step")
        if tab_to(page, "copy-link"):
            page.key(**ENTER)
        page.eval("new Promise((r) => setTimeout(r, 100))")
        check("Enter on «Копировать ссылку» copies it",
              page.eval("document.getElementById('message').textContent"), "Ссылка скопирована.")
        check("the link copied", page.eval("navigator.clipboard.readText()"),
              page.eval("page.linkOf().link"))
        check("the link names the step", page.eval("page.linkOf().link").endswith(f"&step={step}"),
              True)

        # The keys of «Узлов в новом дереве» are the field's own: its caret
        # moves, the player stays; a count past 5..15 is shown as made.
        page.eval("page.go(10); document.getElementById('quiz-switch').checked = false")
        page.eval("document.getElementById('fresh-size').focus()")
        for key in [dict(key="ArrowLeft", code="ArrowLeft", key_code=37), END,
                    dict(key="Home", code="Home", key_code=36), SPACE,
                    dict(key="1", code="Digit1", key_code=49, text="1")]:
            page.key(**key)
            check(f"{key['key']!r} in the node count leaves the player",
                  (page.eval("page.showStep().step"), page.eval("document.getElementById('play').textContent")),
                  (10, "Пуск"))
        for typed, made in [("100", 15), ("2", 5), ("0", 5), ("12", 12), ("", 8)]:
            page.eval(f"document.getElementById('fresh-size').value = '{typed}'")
            page.eval("document.getElementById('fresh-tree').click()")
            names = sum(c.isalpha() for c in page.eval("document.getElementById('edit').value"))
            check(f"«Новое дерево» of {typed}: the count shown and the nodes made",
                  (page.eval("document.getElementById('fresh-size').value"), names), (str(made), made))

        check_width(page, 360, shots, "360px")
        # 200 % zoom of a 1280-pixel window: 640 CSS pixels across.
        check_width(page, 640, shots, "zoom200", scale=2)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
