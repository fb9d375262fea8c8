#!/usr/bin/env python3
"""Each room includes only itself and the rooms below it: tree/ knows no
other room, picture/ and walk/ know only what lies under them, and no room
but the front ends knows Qt. Usage: rooms_test.py SOURCE_DIR"""
import os
import re
import sys

BELOW = {
    "tree": {"tree"},
    "text": {"text"},
    "picture": {"picture", "tree"},
    "walk": {"walk", "picture", "tree"},
    "cli": {"cli", "walk", "picture", "tree", "text"},
    "web": {"web", "walk", "picture", "tree", "text"},
    "window": {"window", "walk", "picture", "tree", "text"},
}
QT_FREE = {"tree", "text", "picture", "walk", "cli", "web"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)

root = sys.argv[1]
rooms = set(BELOW) | {"testing", "tests", "bench", "fuzz"}
faults = []
for room, allowed in BELOW.items():
    for folder, _, files in os.walk(os.path.join(root, room)):
        for name in files:
            if not name.endswith((".h", ".cpp", ".def")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                top = target.split("/", 1)[0]
                if "/" in target and top in rooms and top not in allowed:
                    faults.append(f"{os.path.relpath(path, root)} includes {target}")
                if room in QT_FREE and re.match(r"Q[A-Za-z]+$|Qt", target):
                    faults.append(f"{os.path.relpath(path, root)} includes Qt's {target}")
for fault in faults:
    print("FAIL:", fault)
sys.exit(1 if faults else 0)
