#!/usr/bin/python3
"""lab7.html#t=TEXT&step=K opens the tree of TEXT, built, at step K of its
walks, and the player's state there is lab7-list --trace --json's at step K:
the walk, the words, cur with its visited mark, the stack, the depth, the
path and the line written, at every step of several trees.
Usage: player_test.py LAB7_LIST LAB7_GENTREE PAGE"""
import os
import subprocess
import sys
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from checks import check, failures  # noqa: E402
from traces import trace_records  # noqa: E402
from devtools import Page, find_chromium  # noqa: E402

MARK = "\u2022"
TEXTS = [
    "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))",
    "(A(B(D()())())(C()()))",
    "(Корень(a+b&c=d()())(#x%20 ёж()()))",
    "(" + "Д" * 70 + "(B()())(" + "C" * 65 + "()()))",
    # Deeper than the page's stack column and the trace's whole stack.
    "".join(f"(N{i}" for i in range(30)) + "()()" + "())" * 29,
]

# Opens each step's link in turn and gives back the player's state there.
OPEN_STEPS = """async (text, steps) => {
  const out = [];
  for (const k of steps) {
    const changed = new Promise((done) => addEventListener('hashchange', done, { once: true }));
    location.hash = 't=' + encodeURIComponent(text) + '&step=' + k;
    await changed;
    await null;
    out.push([page.showStep(), document.getElementById('message').textContent]);
  }
  return out;
}"""


def main():
    program, gentree, page_path = sys.argv[1:4]
    if find_chromium() is None:
        print("SKIP: no chromium (scripts/install-deps --test installs it)")
        return 77
    random = subprocess.run([gentree, "random", "25", "3"], capture_output=True,
                            check=True).stdout.decode().strip()
    url = "file://" + os.path.abspath(page_path)
    with Page(url) as page:
        # Types TEXT, builds it and shows its tree, as a student would; with
        # quiz, «Проверь себя» on and the player at step 0.
        page.eval("""window.showText = (text, quiz = false) => {
          document.getElementById('edit').value = text;
          page.build();
          page.showTree(true);
          if (!quiz) return;
          const on = document.getElementById('quiz-switch');
          if (!on.checked) on.click();
          page.go(0);
        }; true""")
        for text in TEXTS + [random]:
            records = trace_records(program, text)
            steps = list(range(1, len(records) + 1))
            states = page.call(OPEN_STEPS, text, steps)
            for record, (state, message) in zip(records, states):
                k = record["step"]
                what = f"{text[:30]!r} step {k}"
                check(f"{what}: the step", state["step"], k)
                check(f"{what}: the walk", state["routine"], record["routine"])
                check(f"{what}: the words", state["words"], record["words"])
                check(f"{what}: cur", state["cur"], record["cur"] or "")
                check(f"{what}: the depth", state["depth"], record["depth"])
                shown = state["stack"]
                wanted = record["stack"][:len(shown)]
                if not record.get("stack_exact"):
                    shown = [n.lstrip(MARK) for n in shown]
                    wanted = [n.lstrip(MARK) for n in wanted]
                check(f"{what}: the stack", shown, wanted)
                check(f"{what}: the stack shown", len(state["stack"]), min(20, record["depth"]))
                # The memo's whole line, which the trace gives cut when long.
                line = state["line"]
                if record["action"] != "write":
                    check(f"{what}: no line written", line, "")
                elif "text_length" in record:
                    check(f"{what}: the long line written",
                          (line[:60] + "\u2026", len(line)), (record["text"], record["text_length"]))
                else:
                    check(f"{what}: the line written", line, record["text"])
                if record["action"] == "path":
                    check(f"{what}: the path", state["path"], record["path"])
                check(f"{what}: no message", message, "")
            # Step 0 and a step past the last.
            [(state, message)] = page.call(OPEN_STEPS, text, [0])
            check(f"{text[:30]!r} step 0", (state["step"], state["words"]),
                  (0, "Шаг 0: ничего ещё не сделано"))
            past = len(records) + 5
            [(state, message)] = page.call(OPEN_STEPS, text, [past])
            check(f"{text[:30]!r} past the last step", (state["step"], message),
                  (len(records), f"В ссылке шаг {past}, а шагов всего {len(records)}."))

        # The link copied is the one that opens the same state.
        link = page.eval("page.linkOf().link")
        check("the link of the last state", link,
              url + "#t=" + urllib.parse.quote(random, safe="()!*'-._~") + f"&step={len(records)}")
        # A text too long for a link is said to be so.
        long_text = "(" + "Ж" * 3000 + "()())"
        page.call("""(text) => { document.getElementById('edit').value = text;
                      document.getElementById('build').click(); }""", long_text)
        check("a long text's link", page.eval("page.linkOf().error"),
              "Текст слишком длинный для ссылки: 18006 знаков в ссылке, а она вмещает не больше "
              "8192. Сохраните текст в файл.")
        # A refused text, the picture not shown: there is no tree on screen
        # to link to, and the last one that built is not given instead.
        with Page(url) as fresh:
            fresh.eval("page.build(); document.getElementById('edit').value = '(A(α'; page.build()")
            check("a link after a refusal, no picture", fresh.eval("page.linkOf()"),
                  {"error": "Дерево ещё не построено."})
            fresh.eval("page.showTree(true)")
            check("a link after a refusal, the picture shown: the tree in it",
                  fresh.eval("page.linkOf().link").split("#")[1].startswith("t=(A(B(C(D()())"), True)

        # A refused text empties the memo but leaves the picture of the last
        # tree that built, whose player still tells every line it writes, to
        # the last step.
        records = trace_records(program, TEXTS[0])
        page.call(OPEN_STEPS, TEXTS[0], [0])
        written = page.call("""(steps) => {
          document.getElementById('edit').value = '(A(α';
          document.getElementById('build').click();
          return [page.memoText(), ...steps.map((k) => { page.go(k); return page.showStep().line; })];
        }""", [r["step"] for r in records])
        check("after a refusal: the memo", written[0], "")
        check("after a refusal: the lines the player writes", written[1:],
              [r["text"] if r["action"] == "write" else "" for r in records])

        # A step that is not a whole number of digits is said to be wrong,
        # the tree built and shown at step 0.
        last = len(trace_records(program, TEXTS[1]))
        for k in ["", "%20", "1e1", "0x5", "+3", "2.0", "-1", "abc"]:
            [(state, message)] = page.call(OPEN_STEPS, TEXTS[1], [k])
            shown = urllib.parse.unquote(k)
            check(f"step={k!r}", (state["step"], message),
                  (0, f"В ссылке шаг «{shown}»: шаг — целое число от 0 до {last}."))

        # «Код»: the statement of the step played is lit and in sight in
        # the pane, at every step.
        out_of_sight = page.call("""(text, steps) => {
          showText(text);
          const pane = document.getElementById('code-pane');
          document.getElementById('code-switch').checked = true;
          const out = [];
          for (let k = 1; k <= steps; ++k) {
            page.go(k);
            const lit = pane.querySelector('.lit');
            const a = pane.getBoundingClientRect(), b = lit.getBoundingClientRect();
            if (b.top < a.top || b.bottom > a.top + pane.clientHeight) out.push([k, lit.textContent]);
          }
          return out;
        }""", TEXTS[0], len(records))
        check("the code's lit statement in sight at every step", out_of_sight, [])

        # The picture's pixels at step k (null: where the player stands): the
        # dark ones (ink), or those of one colour.
        PIXELS = """(k, rgb) => new Promise((done) => { if (k !== null) page.go(k);
          requestAnimationFrame(() => {
          const c = document.getElementById('picture');
          const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
          let n = 0;
          for (let i = 0; i < d.length; i += 4) {
            if (rgb ? d[i] == rgb[0] && d[i + 1] == rgb[1] && d[i + 2] == rgb[2] : d[i] < 100) ++n;
          }
          done(n); }); })"""
        page.call("showText", TEXTS[0])
        # Shown, before the player is used, the picture is the tree built, as
        # the window's is, not the reader's step 0 with every node veiled.
        check("the tree shown before the player is used: ink",
              page.call(PIXELS, None, None) > 500, True)
        # The reader's steps veil the nodes not made yet and the edges down
        # to them: at step 0 nothing dark is drawn, at the last step the tree.
        check("the veiled tree at step 0: no ink", page.call(PIXELS, 0, None), 0)
        check("the tree at the last step: ink", page.call(PIXELS, len(records), None) > 500, True)

        # A wrong answer lights the condition that chose the branch: it is in
        # sight in the code pane, with the statement of the step where both fit.
        hidden_reasons = page.call("""(text) => {
          showText(text, true);
          const asking = document.getElementById('asking'), pane = document.getElementById('code-pane');
          const inSight = (e) => { const a = pane.getBoundingClientRect(), b = e.getBoundingClientRect();
                                   return b.top >= a.top && b.bottom <= a.top + pane.clientHeight; };
          const out = [];
          for (let k = 1, wrong = 0; k < 150 && wrong < 8; ++k) {
            page.go(k);
            if (asking.hidden) continue;
            const choices = document.querySelectorAll('#choices input');
            page.choose(choices.length - 1);
            document.getElementById('quiz-node').value = 'A';
            page.answer();
            if (!document.getElementById('verdict').textContent.startsWith('Неверно')) continue;
            ++wrong;
            const reason = pane.querySelector('.reason'), lit = pane.querySelector('.lit');
            // Both, where they are near enough to stand in the pane together.
            const near = Math.abs(parseInt(reason.textContent) - parseInt(lit.textContent)) < 12;
            if (!inSight(reason) || (near && !inSight(lit))) out.push([k, reason.textContent]);
          }
          return out;
        }""", TEXTS[0])
        check("after a wrong answer, the condition and the statement in sight", hidden_reasons, [])

        # ListPaths' path is violet, as the window and --svg --step draw it,
        # apart from the memo line's teal: none before ListPaths, some while
        # it writes «A -> B -> C -> E» at step 151.
        VIOLET = [112, 48, 160]
        check("no violet while reading", page.call(PIXELS, 40, VIOLET), 0)
        check("ListPaths' path in violet", page.call(PIXELS, 151, VIOLET) > 50, True)

        # «Проверь себя»: a question waits for the step after the one shown;
        # a move elsewhere (Home, Left, the slider) takes it away unanswered.
        for move in ["page.go(0)", "page.go(page.showStep().step - 1)",
                     "(() => { const s = document.getElementById('slider'); s.value = 50;"
                     " s.dispatchEvent(new Event('input')); })()"]:
            moved = page.call("""(text, move) => {
              showText(text, true);
              const asking = document.getElementById('asking');
              for (let k = 1; asking.hidden && k < 100; ++k) page.go(k);
              const asked = page.showStep().step;
              eval(move);
              const hidden = asking.hidden;
              page.choose(0);
              page.answer();
              return [asked > 0, hidden, document.getElementById('score').textContent];
            }""", TEXTS[0], move)
            check(f"a question, then {move[:40]}: taken away, nothing judged", moved, [True, True, ""])
            # The next tree's round starts afresh: the score of this one goes.
            page.eval("page.go(0); for (let k = 1; document.getElementById('asking').hidden && k < 100; ++k)"
                      " page.go(k); page.choose(0); page.answer()")
            check("a round answered", page.eval("document.getElementById('score').textContent") != "", True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
