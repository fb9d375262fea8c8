#!/usr/bin/env python3
"""scripts/test-summary.py on real ctest runs: a small project whose tests
pass, fail, cannot start, and skip as GoogleTest and scripts skip, a build
with no results and a run that found no test; its verdict line, each skip's
reason, the tiers, the exit status.

  test_summary_test.py SOURCE_DIR
"""

import os
import subprocess
import sys
import tempfile

PROJECT = r"""
cmake_minimum_required(VERSION 3.25)
project(summary_fixture NONE)
enable_testing()
add_test(NAME Passes COMMAND true)
add_test(NAME AlsoPasses COMMAND true)
set_tests_properties(Passes AlsoPasses PROPERTIES LABELS unit)
if(WITH_FAULTS)
  add_test(NAME Fails COMMAND sh -c "echo expected 1, got 2; exit 1")
  add_test(NAME CannotStart COMMAND /nonexistent/program)
  set_tests_properties(Fails CannotStart PROPERTIES LABELS filter)
endif()
add_test(NAME GTestSkips COMMAND sh -c "printf '%s\n' '[ RUN      ] Pool.OutOfMemory' 'pool_test.cpp:9: Skipped' 'the sanitizer cannot <replace> it' '' '[  SKIPPED ] Pool.OutOfMemory (0 ms)'")
set_tests_properties(GTestSkips PROPERTIES
  SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" LABELS unit)
add_test(NAME ScriptSkips COMMAND sh -c "echo checking; echo graphviz is not installed; exit 77")
set_tests_properties(ScriptSkips PROPERTIES SKIP_RETURN_CODE 77 LABELS filter)
add_test(NAME ScriptSaysWhy COMMAND sh -c "echo 'SKIP: the registry cannot be reached: npm ERR! code E404'; echo 'npm ERR! log in /tmp/x.log'; exit 77")
set_tests_properties(ScriptSaysWhy PROPERTIES SKIP_RETURN_CODE 77 LABELS unit)
"""


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def make_build(work, name, faults, only=None):
    source = os.path.join(work, name + "-src")
    build = os.path.join(work, name)
    os.makedirs(source)
    with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
        f.write(PROJECT)
    configured = run(["cmake", "-S", source, "-B", build,
                      "-DWITH_FAULTS=" + ("ON" if faults else "OFF")])
    assert configured.returncode == 0, configured.stderr
    run(["ctest", "--test-dir", build, "--output-junit",
         os.path.join(build, "junit.xml")] + (["-R", only] if only else []))
    return build


def main():
    summary = os.path.join(sys.argv[1], "scripts", "test-summary.py")
    failures = []

    def check(what, ok):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as work:
        clean = make_build(work, "clean", faults=False)
        faulty = make_build(work, "faulty", faults=True)
        unbuilt = os.path.join(work, "unbuilt")
        os.makedirs(unbuilt)
        empty = make_build(work, "empty", faults=False, only="^NoSuchTest$")

        # Only passes and skips: status 0, and the skips counted and told.
        result = run([summary, "clean build=" + clean])
        lines = result.stdout.splitlines()
        print(result.stdout, end="")
        check("a clean run exits 0", result.returncode == 0)
        check("the last line is the verdict", lines[-1] == "2 passed, 0 failed, 3 skipped")
        check("GoogleTest's reason is shown",
              f"  {clean}: GTestSkips: the sanitizer cannot <replace> it" in lines)
        check("a script's last line is its reason",
              f"  {clean}: ScriptSkips: graphviz is not installed" in lines)
        check("a script's SKIP: line is its reason, whatever follows",
              f"  {clean}: ScriptSaysWhy: the registry cannot be reached: npm ERR! code E404" in lines)
        check("each tier has its line",
              "  filter       0 passed, 1 skipped" in lines and
              "  unit         2 passed, 2 skipped" in lines)

        # A failure, a test that cannot start, a build with no results, a run
        # of no test: every one counted as failed, with the command that runs it again.
        result = run([summary, "clean build=" + clean, "faulty build=" + faulty,
                      "unbuilt build=" + unbuilt, "empty build=" + empty])
        lines = result.stdout.splitlines()
        print(result.stdout, end="")
        check("a failure exits 1", result.returncode == 1)
        check("failures counted, the unbuilt and the empty builds among them",
              lines[-1] == "4 passed, 4 failed, 6 skipped")
        check("the failed test is named with its command",
              any(line.startswith(f"  {faulty}: Fails ") and
                  f"ctest --test-dir {faulty} --output-on-failure -R '^Fails$'" in line
                  for line in lines))
        check("a test that cannot start is a failure",
              any(line.startswith(f"  {faulty}: CannotStart ") for line in lines))
        check("the unbuilt build is a failure",
              "  unbuilt build: no test ran (its output is above)" in lines)
        check("a ctest run that ran no test is a failure",
              "  empty build: no test ran (its output is above)" in lines)
        check("the faulty build's tier counts its failures",
              "  filter       0 passed, 2 failed, 1 skipped" in lines)

        # A build with no tests that built: named, not counted.
        result = run([summary, "clean build=" + clean, "--built", "release build=" + unbuilt])
        lines = result.stdout.splitlines()
        check("a build with no tests exits 0", result.returncode == 0)
        check("a build with no tests is told as built",
              lines[lines.index(f"release build, in {unbuilt}/") + 1] == "  built; it has no tests")
        check("a build with no tests adds no count", lines[-1] == "2 passed, 0 failed, 3 skipped")

        result = run([summary])
        check("no build is a usage error", result.returncode == 2)

    for what in failures:
        print("FAILED:", what)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
