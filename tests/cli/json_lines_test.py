#!/usr/bin/env python3
"""lab7-list --json parsed back, against the plain listing of the same trees.

Usage: json_lines_test.py LAB7_LIST LAB7_GENTREE
"""
import json
import subprocess
import sys

lab7_list, gentree = sys.argv[1], sys.argv[2]


def run(args, text):
    return subprocess.run([lab7_list, *args], input=text.encode(),
                          capture_output=True, check=False)


def gen(shape, n, seed):
    return subprocess.run([gentree, shape, str(n), str(seed)],
                          capture_output=True, check=True).stdout.decode()


def check_record(record, block, where):
    """The record's inorder names are the block's first lines; its paths,
    joined with " -> ", are the rest."""
    inorder, paths = record["inorder"], record["paths"]
    assert set(record) <= {"line", "inorder", "paths"}, where
    assert all(isinstance(p, list) and p for p in paths), where
    assert block == inorder + [" -> ".join(p) for p in paths], where
    assert paths[0][0] == paths[-1][0], where  # one root


# Names that a split of " -> " or hand-written escaping would get wrong.
tricky = [
    '(A -> B(C()())(D()()))',
    '(" quoted "(back\\slash()())(tab\there()()))',
    '(Корень(Лист №1()())(Ёж{}[]()()))',
    '(/*</script>*/(\u00a0()())())',
    '(\u2116()(\u20ac()(\u2122()())))',
]
trees = tricky + [gen(shape, n, seed)
                  for shape in ("random", "balanced", "caterpillar", "zigzag")
                  for n, seed in ((1, 1), (7, 2), (300, 3))]
refused = ["()", "(A(B", "((A()())", "(α()())"]

# --lines: plain blocks and numbered records in step, refusals included.
lines = trees + refused + [""]
text = "\n".join(lines) + "\n"
plain = run(["--lines"], text)
records = run(["--lines", "--json"], text)
assert plain.returncode == records.returncode == 1
assert records.stderr == b"", records.stderr
blocks, block = [], []
for line in plain.stdout.decode().split("\n")[:-1]:
    if line:
        block.append(line)
    else:
        blocks.append(block)
        block = []
assert block == []
objects = [json.loads(line) for line in records.stdout.decode().splitlines()]
numbered = [i + 1 for i, line in enumerate(lines) if line.strip()]
assert [o["line"] for o in objects] == numbered
assert len(blocks) == len(objects)
errors = dict(
    (int(e.split(": ", 2)[1].split()[1]), e.split(": ", 2)[2])
    for e in plain.stderr.decode().splitlines())
for obj, block in zip(objects, blocks):
    if "error" in obj:
        assert block == [] and set(obj) == {"line", "error"}, obj
        assert errors.pop(obj["line"]) == obj["error"]
    else:
        check_record(obj, block, obj["line"])
assert errors == {}, errors

# One large tree from standard input: one record on one line.
big = gen("random", 100_000, 7)
plain = run([], big)
record = run(["--json"], big)
assert plain.returncode == record.returncode == 0
assert record.stdout.count(b"\n") == 1
check_record(json.loads(record.stdout), plain.stdout.decode().splitlines(), "big")
print(f"json_lines_test: {len(objects)} records and one of 100000 nodes match")
