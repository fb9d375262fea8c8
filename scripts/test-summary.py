#!/usr/bin/env python3
"""One verdict over every CTest run of ./test.sh.

  scripts/test-summary.py [--built] NAME=BUILD_DIR...

Reads BUILD_DIR/junit.xml (ctest --output-junit) for each named build, and
the tests' labels (their tiers) from ctest --show-only=json-v1. Prints, for
each build, its tiers with what passed, failed and was skipped; then every
skip with its reason and every failure with the command that runs it again;
and last `N passed, N failed` (`, N skipped` when any was). A build with no
junit.xml did not build, and one whose ctest ran no test ran none: each
counts as one failure. Exit status 1 when
anything failed, else 0.
"""

import json
import os
import re
import shlex
import subprocess
import sys
import xml.etree.ElementTree as ET


def labels_of(build_dir):
    """Test name -> its labels joined by ','; {} when ctest cannot say."""
    try:
        shown = subprocess.run(
            ["ctest", "--test-dir", build_dir, "--show-only=json-v1"],
            capture_output=True, text=True, check=True).stdout
        tests = json.loads(shown)["tests"]
    except (OSError, subprocess.CalledProcessError, ValueError, KeyError):
        return {}
    labels = {}
    for test in tests:
        for prop in test.get("properties", []):
            if prop.get("name") == "LABELS":
                labels[test["name"]] = ",".join(prop["value"])
    return labels


def skip_reason(output):
    """What a skipped test said of why: GoogleTest's message after `Skipped`,
    else a script's line `SKIP: REASON`, else the last line it wrote."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if re.search(r"(^|: )Skipped$", line):
            reason = []
            for later in lines[i + 1:]:
                if not later.strip() or later.startswith("[  SKIPPED ]"):
                    break
                reason.append(later.strip())
            if reason:
                return " ".join(reason)
    for line in lines:
        if line.startswith("SKIP: "):
            return line[len("SKIP: "):].strip()[:300]
    said = [line.strip() for line in lines if line.strip()]
    return said[-1][:300] if said else "no reason given"


def outcome(case):
    """'passed', 'failed' or 'skipped', and the skip's reason."""
    status = case.get("status")
    output = case.findtext("system-out") or ""
    if status == "run":
        return "passed", None
    if status == "disabled":
        return "skipped", "disabled in CMake"
    skipped = case.find("skipped")
    if status == "notrun" and skipped is not None and \
            skipped.get("message", "").startswith("SKIP_"):
        return "skipped", skip_reason(output)
    # A failure, a timeout, or a test that could not start (ctest counts
    # "Unable to find executable" as a failure too).
    return "failed", None


def counts_text(counts):
    parts = [f"{counts['passed']} passed"]
    if counts["failed"]:
        parts.append(f"{counts['failed']} failed")
    if counts["skipped"]:
        parts.append(f"{counts['skipped']} skipped")
    return ", ".join(parts)


def main(argv):
    builds, built_only = [], False
    for arg in argv:
        if arg == "--built":
            built_only = True
            continue
        name, sep, build_dir = arg.partition("=")
        if not sep or not name or not build_dir:
            print("usage: test-summary.py [--built] NAME=BUILD_DIR...", file=sys.stderr)
            return 2
        builds.append((name, build_dir, built_only))
        built_only = False
    if not builds:
        print("usage: test-summary.py [--built] NAME=BUILD_DIR...", file=sys.stderr)
        return 2

    total = {"passed": 0, "failed": 0, "skipped": 0}
    skips, failures, none_ran = [], [], []
    print("== summary")
    for name, build_dir, built_only in builds:
        print(f"{name}, in {build_dir.rstrip('/')}/")
        if built_only:
            print("  built; it has no tests")
            continue
        junit = os.path.join(build_dir, "junit.xml")
        try:
            cases = ET.parse(junit).getroot().iter("testcase")
        except (OSError, ET.ParseError):
            print("  no test ran: the build failed")
            none_ran.append(name)
            total["failed"] += 1
            continue
        labels = labels_of(build_dir)
        tiers = {}
        for case in cases:
            test = case.get("name", "")
            result, reason = outcome(case)
            tier = labels.get(test, "no label")
            tiers.setdefault(tier, {"passed": 0, "failed": 0, "skipped": 0})
            tiers[tier][result] += 1
            total[result] += 1
            if result == "skipped":
                skips.append((build_dir, test, reason))
            elif result == "failed":
                failures.append((build_dir, test))
        if not tiers:
            # ctest found none to run: a filter or a build that lost them.
            print("  no test ran")
            none_ran.append(name)
            total["failed"] += 1
        width = max([len("real-window")] + [len(tier) for tier in tiers])
        for tier in sorted(tiers):
            print(f"  {tier:<{width}}  {counts_text(tiers[tier])}")

    if skips:
        print("skipped, and why:")
        for build_dir, test, reason in skips:
            print(f"  {build_dir}: {test}: {reason}")
    if failures or none_ran:
        print("failed:")
        for name in none_ran:
            print(f"  {name}: no test ran (its output is above)")
        for build_dir, test in failures:
            again = shlex.join(["ctest", "--test-dir", build_dir,
                                "--output-on-failure", "-R",
                                "^" + re.escape(test) + "$"])
            print(f"  {build_dir}: {test}   (again: {again})")
    verdict = f"{total['passed']} passed, {total['failed']} failed"
    if total["skipped"]:
        verdict += f", {total['skipped']} skipped"
    print(verdict)
    return 1 if total["failed"] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
