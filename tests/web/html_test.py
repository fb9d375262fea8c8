#!/usr/bin/python3
"""lab7-list --html [--step K] writes the browser's page with the tree in it:
opened from a file, the page has built it (the memo is lab7-list's output)
and, with --step, stands at step K as lab7-list --trace --json tells it; a
name that holds </script> stays a name; a refused text, a step past the
last and a lab7-list without the page say so, write no page and fail.
Usage: html_test.py LAB7_LIST"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from checks import check, failures  # noqa: E402
from traces import trace_records  # noqa: E402
from devtools import Page, find_chromium  # noqa: E402

EXAMPLE = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))"
TRICKY = "(Корень(</script><b>&amp;()())(\"x\\\\y\"\t ёж()()))"


def run(program, *args):
    return subprocess.run([program, *args], capture_output=True)


def main():
    program = sys.argv[1]
    work = tempfile.mkdtemp(prefix="lab7-html-")
    try:
        # Refusals: the message, no page, status 1 (2 for a page not built,
        # and for a step past the walks, a bad value of an option).
        for args, message, status in [
            (["(α()())"], "lab7-list: Недопустимый символ: «α».\n", 1),
            (["(A(B"], "lab7-list: Дерево введено не полностью.\n", 1),
            (["--step", "99", "(A()())"], "lab7-list: --step 99 is past the walks' last step, 20\n", 2),
        ]:
            r = run(program, "--html", *args)
            check(f"--html {args}: status", r.returncode, status)
            check(f"--html {args}: message", r.stderr.decode(), message)
            check(f"--html {args}: no page", r.stdout, b"")
        alone = os.path.join(work, "lab7-list")
        shutil.copy(program, alone)
        r = run(alone, "--html", EXAMPLE)
        check("without the page: status", r.returncode, 2)
        check("without the page: the message says so",
              r.stderr.decode().startswith("lab7-list: --html: the page lab7.html was not built"),
              True)
        check("without the page: no page", r.stdout, b"")

        if find_chromium() is None:
            print("SKIP: no chromium (scripts/install-deps --test installs it)")
            return 1 if failures else 77
        pages = []
        for text, step in [(EXAMPLE, 149), (EXAMPLE, None), (TRICKY, 40), (TRICKY, 0)]:
            path = os.path.join(work, f"page{len(pages)}.html")
            args = ["--html", "--", text] if step is None else ["--html", "--step", str(step), "--", text]
            r = run(program, *args)
            check(f"--html {text[:20]!r}: status", (r.returncode, r.stderr), (0, b""))
            with open(path, "wb") as f:
                f.write(r.stdout)
            pages.append((path, text, step))
        with Page("about:blank") as page:
            for path, text, step in pages:
                url = "file://" + path
                page.open(url)
                what = f"{text[:20]!r} at {step}"
                check(f"{what}: the input box", page.eval("document.getElementById('edit').value"), text)
                check(f"{what}: the memo", page.eval("page.memoText()"),
                      run(program, "--", text).stdout.decode())
                shown = page.eval("!document.getElementById('tree-panel').hidden")
                check(f"{what}: the picture shown", shown, step is not None)
                if step is not None:
                    state = page.eval("page.showStep()")
                    records = trace_records(program, text)
                    check(f"{what}: the step", state["step"], step)
                    if step > 0:
                        record = records[step - 1]
                        check(f"{what}: the words", state["words"], record["words"])
                        check(f"{what}: cur", state["cur"], record["cur"] or "")
                check(f"{what}: asked for nothing else", page.requests(), [url])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
