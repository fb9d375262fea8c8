#!/usr/bin/env python3
"""lab7-list --svg --step K: at every step K of a few trees' walks the
picture is well-formed SVG (xmllint), cur's ring is on the node that
lab7-list --trace --json names as cur at step K, the nodes tinted as on
the stack are those its stack holds, the thick edges join the nodes of its
path, each • is beside a node it marked and did not unmark, and the veil is
over the nodes (and the edges up to them) it has not made yet; K past the
last step is refused with a message and no picture, and --step without
--svg is a usage error.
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
    """Each step's cur, stack, path, marked names and names made so far."""
    out = subprocess.run([lab7_list, "--trace", "--json", "--max-steps", "1000000", text],
                         capture_output=True, check=True).stdout.decode()
    steps, stack, path, marked, made = [], [], [], set(), set()
    for line in out.splitlines():
        record = json.loads(line)
        action = record["action"]
        # The names as drawn, the visited mark in front.
        if record["cur"] is not None and record["cur_visited"]:
            record["cur"] = MARK + record["cur"]
        if "stack" in record:
            stack = [MARK + name if visited else name
                     for name, visited in zip(record["stack"], record["stack_visited"])]
        elif action == "push":
            stack = [record["cur"]] + stack
        elif action == "pop":
            stack = stack[1:]
        if action in ("make-root", "add-left", "add-right"):
            made.add(record["cur"])
        if action == "path":
            path = record["path"].split(" -> ")
        elif action == "cut":
            path = record["after"].split(" -> ")
        if action == "mark":
            marked.add(record["cur"].lstrip(MARK))
        elif "unmarks" in record:
            marked.discard(record["unmarks"].lstrip(MARK))
        steps.append((record["cur"], list(stack), list(path), set(marked),
                      set(made) if record["routine"] == "BuildTree" else None))
    return steps


def edges(root, cls, at):
    """The (upper, lower) names at the ends of each line in groups of the class."""
    ends = []
    for g in root.iter(SVG + "g"):
        if g.get("class") != cls:
            continue
        for e in g.iter(SVG + "line"):
            a, b = (e.get("x1"), e.get("y1")), (e.get("x2"), e.get("y2"))
            if int(a[1]) > int(b[1]):
                a, b = b, a
            ends.append((at.get(a), at.get(b)))
    return sorted(ends)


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
                at, beside = {}, {}
                for g in root.iter(SVG + "g"):
                    if g.get("class") == "node":
                        e = g.find(SVG + "ellipse")
                        name = g.find(SVG + "text").text or ""
                        at[(e.get("cx"), e.get("cy"))] = name
                        # Where a • goes: left of the ellipse, at its top.
                        beside[(str(int(e.get("cx")) - int(e.get("rx")) - 6),
                                str(int(e.get("cy")) - int(e.get("ry"))))] = name
                rings = [(e.get("cx"), e.get("cy")) for e in root.iter(SVG + "ellipse")
                         if e.get("class") == "step-cur"]
                tinted = sorted(at[(e.get("cx"), e.get("cy"))] for e in root.iter(SVG + "ellipse")
                                if e.get("class") == "step-stack")
                cur, stack, path, marked, made = (steps[k - 1] if k > 0
                                                  else (None, [], [], set(), set()))
                check(f"text {t} step {k}: cur's ring",
                      [at.get(r) for r in rings], [cur.lstrip(MARK)] if cur else [])
                check(f"text {t} step {k}: the stack tinted", tinted,
                      sorted(set(name.lstrip(MARK) for name in stack)))
                check(f"text {t} step {k}: the path's edges", edges(root, "step-path", at),
                      sorted(zip(path, path[1:])))
                check(f"text {t} step {k}: the visited marks",
                      sorted(beside.get((e.get("x"), e.get("y"))) for e in root.iter(SVG + "text")
                             if e.get("class") == "step-mark"), sorted(marked))
                unmade = [] if made is None else sorted(set(at.values()) - made)
                check(f"text {t} step {k}: the veil",
                      sorted(at[(e.get("cx"), e.get("cy"))] for e in root.iter(SVG + "ellipse")
                             if e.get("class") == "step-veil"), unmade)
                top = min(at, key=lambda xy: int(xy[1]))
                check(f"text {t} step {k}: the veiled edges",
                      sorted(lower for _, lower in edges(root, "step-veil", at)),
                      [n for n in unmade if n != at[top]])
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
