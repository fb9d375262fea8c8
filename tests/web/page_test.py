#!/usr/bin/python3
"""lab7.html in Debian's chromium, headless: the memo holds lab7-list's
output byte for byte, and a refused text gets lab7-list's message, on the
example, the refusals of docs/notation.md and a thousand random trees with
Cyrillic names, some broken; the page asks for nothing but itself.
Usage: page_test.py LAB7_LIST LAB7_GENTREE PAGE"""
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from checks import check, failures  # noqa: E402
from devtools import Page, find_chromium  # noqa: E402

EXAMPLE = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))"

# The refusals of docs/notation.md, each kind of text and character.
REFUSED = [
    "", "Root(L()())()", "[A()()]", " (A()())", "\t(A()())", "()", "(()())", "((A()())",
    "(A(B", "(", "(A (B()()) (C()()))", "(A()())трава",
    "(α()())", "(日()())", "(A(😀()())())", "(A\ud800B()())",
    "(A\nB()())", "(c\r\nd()())", "(A\x1b[31m()())", "(A\x00()())", "(A\x7f()())",
    "(A\u009b31m()())", "(A\u200bB()())", "(A\u202eB()())", "(A\u2066B()())",
    "(A\ufeffB()())", "\ufeff(A()())", "(A\U000E0001B()())", "(A\u2028B()())",
    "(A\u2003B()())", "(A\u3000B()())", "(A\ue000B()())", "(A\u0378B()())",
    "(A\u0301()())", "(A\u20dd()())", "(A\u034fB()())", "(A\ufe0fB()())",
    "(A\u3164B()())", "(A\u115fB()())", "(A\u2800B()())", "(A\ufffdB()())",
]
# Accepted, and listed as typed.
ACCEPTED = [
    "(A(B()())(C()()))", "(A\u00a0B()())", "(A\u00adB()())", "(A\tB()())",
    "(A(B()()) (C()())())", "(Корень(ёж()())(№ 5()()))", "(A(B()())()))))", "(A()()) ",
    "(A(<b>&amp;()())('\"()()))",
]

# Sets the input box, clicks «Построить дерево», and gives back what the
# memo and the message then hold, for each text.
BUILD_ALL = """(texts) => texts.map((text) => {
  document.getElementById('edit').value = text;
  document.getElementById('build').click();
  return [page.memoText(), page.message()];
})"""


def lab7_list(program, text):
    """What lab7-list writes for the text as its argument (as the window
    takes a text, a byte order mark at its start refused too): the listing,
    or the message."""
    # The browser turns a lone surrogate into U+FFFD, and the input box
    # holds every line break as LF (HTML's rule for a text area's value).
    text = text.replace("\r\n", "\n").replace("\r", "\n")
    data = text.encode("utf-8", "surrogatepass").replace(b"\xed\xa0\x80", b"\xef\xbf\xbd")
    # An argument cannot hold NUL: such a text goes on standard input.
    args = ["-f", "-"] if b"\0" in data else ["--", data]
    r = subprocess.run([program, *args], input=data, capture_output=True)
    message = r.stderr.decode()
    prefix = "lab7-list: "
    if r.returncode == 0:
        return r.stdout.decode(), ""
    check(f"lab7-list's refusal of {text!r} has its prefix", message.startswith(prefix), True)
    return r.stdout.decode(), message[len(prefix):].rstrip("\n")


def random_texts(gentree, count):
    out = subprocess.run([gentree, "--lines", str(count), "random", "1", "40", "7"],
                         capture_output=True, check=True).stdout.decode()
    texts = out.splitlines()
    rng = random.Random(35)
    broken = []
    for text in texts:
        kind = rng.randrange(8)
        at = rng.randrange(1, len(text))
        if kind == 0:
            text = text[:at]  # cut short
        elif kind == 1:
            text = text[:at] + rng.choice("αβ日\n\u200b\u0301") + text[at:]
        broken.append(text)
    return broken


def main():
    program, gentree, page_path = sys.argv[1:4]
    if find_chromium() is None:
        print("SKIP: no chromium (scripts/install-deps --test installs it)")
        return 77
    url = "file://" + os.path.abspath(page_path)
    with Page(url) as page:
        check("the input box holds the example", page.eval("document.getElementById('edit').value"),
              EXAMPLE)
        # The example, and the memo's rows as the document has them.
        [memo, message] = page.call(BUILD_ALL, [EXAMPLE])[0]
        expected, _ = lab7_list(program, EXAMPLE)
        check("the example's memo", memo, expected)
        check("no message after the example", message, "")
        rows = page.eval("[...document.querySelectorAll('#memo-rows div')]"
                         ".map((row) => row.textContent + '\\n').join('')")
        check("the memo's rows in sight", rows, expected)

        texts = REFUSED + ACCEPTED + random_texts(gentree, 1000)
        answers = page.call(BUILD_ALL, texts)
        refused = 0
        for text, (memo, message) in zip(texts, answers):
            expected_memo, expected_message = lab7_list(program, text)
            check(f"the memo for {text[:80]!r}", memo, expected_memo)
            check(f"the message for {text[:80]!r}", message, expected_message)
            refused += expected_message != ""
        for text in REFUSED:
            check(f"{text!r} is refused", lab7_list(program, text)[1] != "", True)
        check("some random texts are refused and most are not",
              100 < refused - len(REFUSED) < 500, True)

        # A refusal empties the memo built before it.
        page.call(BUILD_ALL, [EXAMPLE, "(α"])
        check("the memo after a refusal", page.eval("page.memoText()"), "")
        check("its rows", page.eval("document.getElementById('memo-rows').textContent"), "")

        # A listing too large for the page's memory (a 10^5-node caterpillar's
        # 22 thousand million characters): the window's message, an empty
        # memo, the text kept, and the page builds the next text as before.
        caterpillar = subprocess.run([gentree, "caterpillar", "100000"], capture_output=True,
                                     check=True).stdout.decode().strip()
        [[memo, message]] = page.call(BUILD_ALL, [caterpillar])
        check("out of memory: the message", message,
              "Не хватило памяти, чтобы построить дерево и показать результат. "
              "Текст в поле ввода сохранён.")
        check("out of memory: the memo", memo, "")
        check("out of memory: the text kept",
              page.eval("document.getElementById('edit').value") == caterpillar, True)
        page.eval("page.ready")
        [[memo, message]] = page.call(BUILD_ALL, [EXAMPLE])
        check("after running out of memory, the example", (memo, message),
              (lab7_list(program, EXAMPLE)[0], ""))

        # A listing taller than the memo's scroll room (10^6 nodes): End in
        # the memo brings its last line into sight whole, Home its first.
        big = subprocess.run([gentree, "random", "1000000", "5"], capture_output=True,
                             check=True).stdout.decode().strip()
        listing = subprocess.run([program, "-f", "-"], input=big.encode(), capture_output=True,
                                 check=True).stdout.decode().split("\n")
        page.call(BUILD_ALL, [big])
        page.eval("document.getElementById('memo').focus()")
        for key, code, line in [("End", 35, listing[-2]), ("Home", 36, listing[0])]:
            for _ in range(2):  # pressed again, it stays there
                page.key(key=key, code=key, key_code=code)
                # Until the key's smooth scroll is over.
                page.eval("""new Promise((done) => { const memo = document.getElementById('memo');
                  let last = -1; const wait = () => { if (memo.scrollTop === last) done();
                  else { last = memo.scrollTop; setTimeout(wait, 200); } }; wait(); })""")
            check(f"{key} in a 10^6-node memo: the line in sight", page.call("""(line) => {
              const memo = document.getElementById('memo'), box = memo.getBoundingClientRect();
              const row = [...document.querySelectorAll('#memo-rows div')].find((r) => r.textContent === line);
              if (!row) return 'not among the rows';
              const r = row.getBoundingClientRect();
              return r.top >= box.top + memo.clientTop && r.bottom <= box.top + memo.clientTop + memo.clientHeight;
            }""", line), True)
        del big, listing

        requests = page.requests()
        check("the page asked for nothing but itself", requests, [url])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
