#!/usr/bin/env python3
"""lab7-list --svg --step K: at every step K of a few trees' walks the
picture is well-formed SVG (xmllint), cur's ring is on the node that
lab7-list --trace --json names as cur at step K, and the nodes tinted as on
the stack are those its stack holds; K past the last step is refused with a
message and no picture, and --step without --svg is a usage error.
Usage: svg_step_test.py LAB7_LIST"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from checks import check, failures  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"
TEXTS = [
    "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))",
    "(A(B(D()())())(C()()))",
    "(Корень(&amp;()(<b>()()))(«ёлка» №2()()))",
]
MARK = "\u2022"


def trace(lab7_list, text):
    out = subprocess.run([lab7_list, "--trace", "--json", "--max-steps", "1000000", text],
                         capture_output=True, check=True).stdout.decode()
    steps, stack = [], []
    for line in out.splitlines():
        record = json.loads(line)
        if "stack" in record:
            stack = record["stack"]
        elif record["action"] == "push":
            stack = [record["cur"]] + stack
        elif record["action"] == "pop":
            stack = stack[1:]
        steps.append((record["cur"], list(stack)))
    return steps


def main():
    lab7_list = sys.argv[1]
    if shutil.which("xmllint") is None:
        print("xmllint is missing")
        return 77
    work = tempfile.mkdtemp()
    try:
        for t, text in enumerate(TEXTS):
            steps = trace(lab7_list, text)
            files = []
            for k in range(len(steps) + 1):
                shown = subprocess.run([lab7_list, "--svg", "--step", str(k), text],
                                       capture_output=True)
                check(f"text {t} step {k}: exit status", shown.returncode, 0)
                path = os.path.join(work, f"{t}-{k}.svg")
                with open(path, "wb") as f:
                    f.write(shown.stdout)
                files.append(path)
                root = ET.fromstring(shown.stdout)
                at = {}
                for g in root.iter(SVG + "g"):
                    if g.get("class") == "node":
                        e = g.find(SVG + "ellipse")
                        at[(e.get("cx"), e.get("cy"))] = g.find(SVG + "text").text or ""
                rings = [(e.get("cx"), e.get("cy")) for e in root.iter(SVG + "ellipse")
                         if e.get("class") == "step-cur"]
                tinted = sorted(at[(e.get("cx"), e.get("cy"))] for e in root.iter(SVG + "ellipse")
                                if e.get("class") == "step-stack")
                cur, stack = steps[k - 1] if k > 0 else (None, [])
                check(f"text {t} step {k}: cur's ring",
                      [at.get(r) for r in rings], [cur.lstrip(MARK)] if cur else [])
                check(f"text {t} step {k}: the stack tinted", tinted,
                      sorted(set(name.lstrip(MARK) for name in stack)))
            linted = subprocess.run(["xmllint", "--noout", *files], capture_output=True)
            check(f"text {t}: every step's picture is well-formed", linted.returncode, 0)

            past = subprocess.run([lab7_list, "--svg", "--step", str(len(steps) + 1), text],
                                  capture_output=True)
            # The tree was built: the option's value is refused, status 2.
            check(f"text {t}: a step past the last", (past.returncode, past.stdout), (2, b""))
            check(f"text {t}: its message names the last step",
                  f"last step, {len(steps)}" in past.stderr.decode(), True)
        usage = subprocess.run([lab7_list, "--step", "1", TEXTS[0]], capture_output=True)
        check("--step alone", (usage.returncode, usage.stderr.decode().splitlines()[0]),
              (2, "lab7-list: --step goes with --svg or --html"))
    finally:
        shutil.rmtree(work)
    print(f"svg --step: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
