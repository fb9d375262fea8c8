#!/usr/bin/env python3
"""lab7-list --svg writes well-formed SVG (xmllint) with one node element a
node, in symmetric order, whose texts read back exactly as the names and
whose ellipses are as wide as their names (7 pixels a character, up to 20,
and 6 on each side); a refused text gets the message and exit status of
the other modes, and no output.
Usage: svg_test.py LAB7_LIST LAB7_GENTREE"""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from checks import check, failures  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"

NAMES = [
    "A",
    "Корень №2",
    "&", "&amp;", "<b>", "a < b > c", "]]>", '"', "'", "x\"y'z",
    " leading", "trailing ", "two  spaces", "tab\there",
    "\u00a0nbsp\u00a0", "soft\u00adhyphen", "«ёлка»", "\u2116\u2122",
]


def run(args, text):
    return subprocess.run(args, input=text.encode(), capture_output=True)


def first_lines(args, text, n):
    """The first n lines a program writes; the rest (a caterpillar's paths
    run to thousands of millions of characters) is never read."""
    with tempfile.TemporaryFile() as given:
        given.write(text.encode())
        given.seek(0)
        with subprocess.Popen(args, stdin=given, stdout=subprocess.PIPE) as process:
            lines = [process.stdout.readline().decode().rstrip("\n") for _ in range(n)]
            process.kill()
    return lines


def names_of(svg_bytes):
    """Each node's whole name: its <title> where the text shows only the
    name's start, else its text."""
    root = ET.fromstring(svg_bytes)
    nodes = [g for g in root.iter(SVG + "g") if g.get("class") == "node"]
    names = []
    for g in nodes:
        title = g.find(SVG + "title")
        names.append((title if title is not None else g.find(SVG + "text")).text or "")
    return names


def overlaps(svg_bytes):
    """Pairs of node ellipses that overlap on a level, and ellipses that start
    left of the picture."""
    root = ET.fromstring(svg_bytes)
    by_level = {}
    faults = []
    for e in root.iter(SVG + "ellipse"):
        cx, cy, rx = int(e.get("cx")), int(e.get("cy")), int(e.get("rx"))
        if cx - rx < 0:
            faults.append(f"ellipse at {cx},{cy} starts at x = {cx - rx}")
        by_level.setdefault(cy, []).append((cx - rx, cx + rx))
    for cy, spans in by_level.items():
        spans.sort()
        for (_, right), (left, _) in zip(spans, spans[1:]):
            if left < right:
                faults.append(f"ellipses overlap at y = {cy}: {left} < {right}")
    return faults


def half_widths(svg_bytes):
    """Each node's name and its ellipse's rx, and rx as the name wants it:
    7 pixels a character, up to the 20 a node shows, and 6 on each side."""
    got, want = [], []
    nodes = [g for g in ET.fromstring(svg_bytes).iter(SVG + "g") if g.get("class") == "node"]
    for g, name in zip(nodes, names_of(svg_bytes)):
        got.append((name, int(g.find(SVG + "ellipse").get("rx"))))
        want.append((name, (7 * min(len(name), 20) + 12) // 2))
    return got, want


def well_formed(svg_bytes, work):
    path = os.path.join(work, "tree.svg")
    with open(path, "wb") as f:
        f.write(svg_bytes)
    checked = subprocess.run(["xmllint", "--noout", path], capture_output=True)
    return checked.returncode == 0 or checked.stderr.decode()[:300]


def node_count(svg_bytes, work):
    path = os.path.join(work, "tree.svg")
    with open(path, "wb") as f:
        f.write(svg_bytes)
    return subprocess.run(
        ["xmllint", "--xpath", "count(//*[local-name()='g'][@class='node'])", path],
        capture_output=True, text=True).stdout.strip()


def main():
    if shutil.which("xmllint") is None:
        print("xmllint is missing (libxml2-utils)")
        return 77
    lab7_list, gentree = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        # Every awkward name, as the root and as both children.
        for name in NAMES:
            text = f"({name}({name}x()())(y{name}()()))"
            out = run([lab7_list, "--svg"], text)
            check(f"{name!r}: status", out.returncode, 0)
            check(f"{name!r}: well-formed", well_formed(out.stdout, work), True)
            check(f"{name!r}: names read back", names_of(out.stdout),
                  [name + "x", name, "y" + name])
            check(f"{name!r}: each ellipse as wide as its name", *half_widths(out.stdout))

        # Long names: shown by their start, «…» and their length, whole in
        # the node's title; no two ellipses overlap, none leaves the picture.
        long_left, long_right = "Левый сын с длинным именем", "Правый сын с длинным именем"
        out = run([lab7_list, "--svg"], f"(Корень({long_left}()())({long_right}()()))")
        check("long names: read back whole", names_of(out.stdout), [long_left, "Корень", long_right])
        check("long names: no overlap", overlaps(out.stdout), [])
        check("long names: each ellipse as wide as the start it shows", *half_widths(out.stdout))
        shown = [t.text for t in ET.fromstring(out.stdout).iter(SVG + "text")]
        check("long names: shown by their start and length", shown,
              ["Левый сын с дли… (26)", "Корень", "Правый сын с дл… (27)"])

        # Every shape: one node element a node, in symmetric order, which
        # is the plain listing's first part.
        for shape in ["balanced", "random", "left_chain", "right_chain", "zigzag", "caterpillar"]:
            for n in [1, 2, 10, 1000, 100000]:
                text = subprocess.run([gentree, shape, str(n)], capture_output=True,
                                      check=True).stdout.decode()
                svg = run([lab7_list, "--svg"], text).stdout
                listing = first_lines([lab7_list], text, n)
                check(f"{shape} {n}: well-formed", well_formed(svg, work), True)
                check(f"{shape} {n}: node elements", node_count(svg, work), str(n))
                check(f"{shape} {n}: names in symmetric order", names_of(svg) == listing, True)
                check(f"{shape} {n}: no ellipses overlap", overlaps(svg)[:3], [])
                if n <= 1000:
                    got, want = half_widths(svg)
                    check(f"{shape} {n}: each ellipse as wide as its name", got == want, True)

        # A refused text, as in the plain mode: its message, status 1, no output.
        for text in ["", "()", "(A(B", "(A\u200b()())", "(A\x01()())"]:
            svg = run([lab7_list, "--svg"], text)
            plain = run([lab7_list], text)
            check(f"{text!r}: refused as the plain listing refuses it",
                  (svg.returncode, svg.stderr, svg.stdout), (plain.returncode, plain.stderr, b""))

        # One picture a line under --lines, each followed by an empty line.
        out = run([lab7_list, "--svg", "--lines"], "(A()())\n(B(C()())())\n").stdout.decode()
        pictures = [p for p in out.split("\n\n") if p]
        check("--lines: two pictures", len(pictures), 2)
        check("--lines: their names", [names_of(p.encode()) for p in pictures], [["A"], ["C", "B"]])
        check("--svg with --trace is refused",
              run([lab7_list, "--svg", "--trace", "(A()())"], "").returncode, 2)
    print(f"svg: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
