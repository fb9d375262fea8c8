#!/usr/bin/python3
"""axe-core, run in lab7.html in headless chromium, finds no serious or
critical violation: on the page as it opens, after a build, with a refusal's
message, and with the picture and the player shown at a step. axe-core is
fetched from the npm registry into AXE_DIR at test time, for the test only;
the page never holds it.
Usage: axe_test.py PAGE AXE_DIR"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from checks import check, failures  # noqa: E402
from devtools import Page, find_chromium  # noqa: E402

AXE_VERSION = "4.14.1"

STATES = [
    ("as it opens", ""),
    ("after a build", "page.build()"),
    ("with a refusal", "document.getElementById('edit').value = '(A\\u03b1'; page.build()"),
    ("with the picture and the player at step 149",
     "document.getElementById('edit').value = '(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))';"
     "page.build(); page.showTree(true); page.go(149)"),
    ("with the code and a question of «Проверь себя»",
     "page.build(); page.showTree(true); document.getElementById('quiz-switch').click();"
     "for (let i = 0; i < 10; ++i) page.go(page.showStep().step + 1)"),
]


def fetch_axe(folder):
    script = os.path.join(folder, "node_modules", "axe-core", "axe.min.js")
    if not os.path.exists(script):
        r = subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--prefix", folder,
                            f"axe-core@{AXE_VERSION}"], capture_output=True)
        if r.returncode != 0 or not os.path.exists(script):
            return None, r.stderr.decode(errors="replace")[-500:]
    with open(script, encoding="utf-8") as f:
        return f.read(), ""


def main():
    page_path, folder = sys.argv[1:3]
    if find_chromium() is None:
        print("SKIP: no chromium (scripts/install-deps --test installs it)")
        return 77
    try:
        axe, why = fetch_axe(folder)
    except FileNotFoundError:
        axe, why = None, "no npm (scripts/install-deps --test installs it)"
    if axe is None:
        print(f"SKIP: axe-core {AXE_VERSION} could not be fetched from the npm registry: {why}")
        return 77
    url = "file://" + os.path.abspath(page_path)
    with Page(url) as page:
        for name, setup in STATES:
            page.open(url)
            if setup:
                page.eval(setup)
            page.eval(axe + "\n;0")
            found = page.eval("""axe.run(document, { resultTypes: ['violations'] }).then((r) =>
                r.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help,
                                           nodes: v.nodes.map((n) => n.target.join(' ')) })))""")
            for v in found:
                print(f"{name}: {v['impact']}: {v['id']}: {v['help']} at {v['nodes'][:3]}")
            serious = [v["id"] for v in found if v["impact"] in ("serious", "critical")]
            check(f"no serious or critical violation {name}", serious, [])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
