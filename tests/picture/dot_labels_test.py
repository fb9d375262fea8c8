#!/usr/bin/env python3
"""Graphviz draws every node name as it was written: each name goes through
lab7-list --dot and dot -Tplain, and the label that dot reads back (after its
own entities and backslash escapes) must be the name itself.
Usage: dot_labels_test.py LAB7_LIST"""
import shlex
import shutil
import subprocess
import sys

NAMES = [
    "A",
    "A B",
    "Корень №2",
    "&",
    "&amp;",
    "&#945;",
    "&lt;b&gt;",
    "a & b &&",
    "&quot;",
    'x"y',
    '"',
    "\\",
    "a\\nb",
    "\\N",
    "\\G\\l",
    "n0 -> n1;",
    "[label=x]",
]


def label_read_back(lab7_list, name):
    graph = subprocess.run([lab7_list, "--dot", "(" + name + "()())"],
                           capture_output=True, check=True).stdout
    plain = subprocess.run(["dot", "-Tplain"], input=graph,
                           capture_output=True, check=True).stdout.decode()
    for line in plain.splitlines():
        fields = shlex.split(line)
        if fields[:2] == ["node", "n0"]:
            return fields[6]
    raise AssertionError("no node n0 in:\n" + plain)


def main():
    if shutil.which("dot") is None:
        print("graphviz's dot is not installed")
        return 77
    failed = 0
    for name in NAMES:
        got = label_read_back(sys.argv[1], name)
        if got != name:
            print(f"FAIL: the name {name!r} is drawn as {got!r}")
            failed += 1
    print(f"{len(NAMES) - failed} of {len(NAMES)} names drawn as written")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
