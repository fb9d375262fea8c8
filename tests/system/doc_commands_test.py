#!/usr/bin/env python3
"""Every command that README.md and docs/*.md show in a ```sh block works as
written, so that none of them rots.

  doc_commands_test.py SOURCE_DIR LAB7_LIST [LAB7]

A command that runs lab7-list or lab7 is run from a folder laid out as the
checkout (docs/ itself; build/ and build-run/ holding the programs given
here; both names on PATH, as once installed), with no display and standard
input empty. It must exit 0, or 1 with nothing on standard error but
lab7-list's refusals. A window command that opens a window cannot end by
itself: every file it names must exist. A command that starts a script of
the checkout (./test.sh, scripts/install-deps, bench/run.sh, ...) is not
run, but the script must be there. Paths under /usr are the installed ones,
which the package test checks; docs/performance.md's commands are the
benchmarks' own, run by hand, and are not run.
"""

import os
import re
import shlex
import subprocess
import sys
import tempfile

HELP_ONLY = {"--help", "-h", "--version"}


def sh_commands(path):
    """The commands of a file's ```sh blocks, continuation lines joined,
    with the line each starts on."""
    commands, in_sh, pending, start = [], False, "", 0
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("```"):
                in_sh = not in_sh and line.strip() == "```sh"
                continue
            if not in_sh:
                continue
            if not pending:
                start = number
            if line.endswith("\\"):
                pending += line[:-1] + " "
                continue
            command = (pending + line).strip()
            pending = ""
            if command and not command.startswith("#"):
                commands.append((start, command))
    return commands


def words(command):
    try:
        return shlex.split(command, comments=True)
    except ValueError:
        return command.split()


def first_program(command):
    """The command's program, past variable settings and sudo."""
    for word in words(command):
        if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*=.*", word) or word == "sudo":
            continue
        return word
    return ""


def runs_ours(command):
    return any(os.path.basename(w) in ("lab7-list", "lab7") for w in words(command))


def opens_window(command):
    ws = words(command)
    for i, w in enumerate(ws):
        if os.path.basename(w) == "lab7":
            return not any(a in HELP_ONLY for a in ws[i + 1:])
    return False


def layout(work, source, lab7_list, lab7):
    os.symlink(os.path.join(source, "docs"), os.path.join(work, "docs"))
    for build in ("build", "build-run"):
        os.makedirs(os.path.join(work, build, "window"))
        os.symlink(lab7_list, os.path.join(work, build, "lab7-list"))
        if lab7:
            os.symlink(lab7, os.path.join(work, build, "window", "lab7"))
    bin_dir = os.path.join(work, "bin")
    os.makedirs(bin_dir)
    os.symlink(lab7_list, os.path.join(bin_dir, "lab7-list"))
    if lab7:
        os.symlink(lab7, os.path.join(bin_dir, "lab7"))
    return bin_dir


def refusals_only(err):
    return all(re.match(r"lab7-list: (line \d+: )?[А-ЯЁ]", line)
               for line in err.splitlines())


def main():
    source = os.path.realpath(sys.argv[1])
    lab7_list = os.path.realpath(sys.argv[2])
    lab7 = os.path.realpath(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[3] else ""
    guides = ["README.md"] + sorted(
        os.path.join("docs", name) for name in os.listdir(os.path.join(source, "docs"))
        if name.endswith(".md") and name != "performance.md")
    failures, ran = [], {}

    with tempfile.TemporaryDirectory() as work:
        bin_dir = layout(work, source, lab7_list, lab7)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        env.setdefault("LANG", "C.UTF-8")
        for guide in guides:
            for line, command in sh_commands(os.path.join(source, guide)):
                where = f"{guide}:{line}: {command}"
                program = first_program(command)
                if runs_ours(command) and opens_window(command):
                    ws = words(command)
                    for i, w in enumerate(ws[:-1]):
                        if w in ("-stylesheet", "-f", "--file") and \
                                not ws[i + 1].startswith("/usr/"):
                            if not os.path.isfile(os.path.join(source, ws[i + 1])):
                                failures.append(f"{where}\n  names {ws[i + 1]}, "
                                                "which the checkout lacks")
                    continue
                if runs_ours(command):
                    if lab7 == "" and "lab7-list" not in command:
                        continue  # a window command in a build without the window
                    result = subprocess.run(
                        ["bash", "-o", "pipefail", "-c", command], cwd=work, env=env,
                        stdin=subprocess.DEVNULL, capture_output=True, text=True,
                        timeout=120)
                    ran[guide] = ran.get(guide, 0) + 1
                    ok = result.returncode == 0 or (
                        result.returncode == 1 and refusals_only(result.stderr))
                    if not ok:
                        failures.append(f"{where}\n  status {result.returncode}: "
                                        f"{result.stderr.strip()[:500]}")
                    continue
                if "/" in program and not program.startswith(("/", "build")):
                    script = os.path.join(source, program)
                    if not (os.path.isfile(script) and os.access(script, os.X_OK)):
                        failures.append(f"{where}\n  {program} is not a script of the checkout")

    for guide in ("README.md", os.path.join("docs", "lab7-list.md")):
        if not ran.get(guide):
            failures.append(f"{guide}: no command of lab7-list found to run")
    for guide, count in sorted(ran.items()):
        print(f"{guide}: {count} commands run")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
