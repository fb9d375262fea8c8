#!/usr/bin/env python3
"""The teaching listing (walk/teaching_listing.cpp), the routine the code
pane shows, is a real program: the system's compiler builds it with no
warning, and on thousands of generated trees of every shape (Latin and
Cyrillic names, Windows-1251 for the listing) it writes what lab7-list
writes, byte for byte; the texts lab7-list refuses, it refuses with the
same message and exit status. The program it builds is the one lab7-list
--code prints, which is the file itself.
Usage: teaching_listing_test.py CXX LISTING LAB7_LIST LAB7_GENTREE"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from checks import check, failures  # noqa: E402

SHAPES = ["balanced", "random", "left_chain", "right_chain", "zigzag", "caterpillar"]
TREES_A_SHAPE = 500
REFUSED = [
    "",                    # Введите дерево!!!
    "A(B()())",            # Дерево должно начинаться с «(».
    "((A()())",            # Не указано имя корня.
    "()(A()())",           # Дерево пустое.
    "(",                   # Дерево введено не полностью.
    "(A(B",
    "(Ёж(Уж()())",
]


def iconv(data, source, target):
    return subprocess.run(["iconv", "-f", source, "-t", target], input=data,
                          capture_output=True, check=True).stdout


def main():
    cxx, listing, lab7_list, gentree = sys.argv[1:5]
    work = tempfile.mkdtemp()
    program = os.path.join(work, "teaching_listing")
    printed = subprocess.run([lab7_list, "--code"], capture_output=True, check=True).stdout
    with open(listing, "rb") as f:
        check("lab7-list --code prints the listing", printed, f.read())
    source = os.path.join(work, "teaching_listing.cpp")
    with open(source, "wb") as f:
        f.write(printed)
    built = subprocess.run([cxx, "-std=c++20", "-Wall", "-Wextra", "-fexec-charset=CP1251",
                            "-O1", "-o", program, source], capture_output=True, text=True)
    check("the listing builds", built.returncode, 0)
    check("the compiler's warnings", built.stderr, "")
    if built.returncode != 0:
        return 1

    texts = b""
    for s, shape in enumerate(SHAPES):
        texts += subprocess.run([gentree, "--lines", str(TREES_A_SHAPE), shape, "1", "40",
                                 str(7 + 1000 * s)], capture_output=True, check=True).stdout
    lines = texts.splitlines()
    listed = subprocess.run([lab7_list, "--lines", "-j", "1"], input=texts,
                            capture_output=True, check=True).stdout
    # One block a tree, each followed by an empty line; in Windows-1251 as
    # the listing writes.
    blocks = iconv(listed, "UTF-8", "CP1251").split(b"\n\n")
    check("a block for every tree", len(blocks), len(lines) + 1)
    cp1251_texts = iconv(texts, "UTF-8", "CP1251").splitlines()
    check("some names are Cyrillic", any(max(t) >= 0xC0 for t in cp1251_texts), True)
    for i, text in enumerate(cp1251_texts):
        run = subprocess.run([program], input=text, capture_output=True)
        expected = blocks[i] + b"\n" if i + 1 < len(blocks) else b""
        if run.stdout != expected or run.returncode != 0:
            check(f"tree {i + 1} {lines[i][:80]!r}: the listing's lines and status",
                  (run.stdout, run.returncode), (expected, 0))

    for text in REFUSED:
        utf8 = text.encode()
        theirs = subprocess.run([lab7_list], input=utf8, capture_output=True)
        ours = subprocess.run([program], input=iconv(utf8, "UTF-8", "CP1251"),
                              capture_output=True)
        prefix = b"lab7-list: "
        check(f"{text!r}: lab7-list refuses it", theirs.stderr.startswith(prefix), True)
        check(f"{text!r}: the listing's message, lines and status",
              (iconv(ours.stderr, "CP1251", "UTF-8"), ours.stdout, ours.returncode),
              (theirs.stderr[len(prefix):], theirs.stdout, theirs.returncode))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
