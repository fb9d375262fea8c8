#!/usr/bin/env python3
"""lab7-list --lines --jobs under a limit on its address space (ulimit -v),
as on shared login machines, cluster jobs and containers: every run ends
(each has a time cap), with exactly the output of -j 1, or with
"lab7-list: out of memory", status 2, after a part of that output.
Usage: limits_test.py LAB7_LIST"""
import os
import resource
import subprocess
import sys
import tempfile

lab7_list = sys.argv[1]
lines = b"(A(B()())(C()()))\n" * 300_000
failures = []
cap_seconds = 60  # a run that hangs, as a fault did, fails here


def run(args, limit_kb, stdin):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_kb * 1024, limit_kb * 1024))
    try:
        done = subprocess.run([lab7_list, *args], input=stdin, capture_output=True,
                              preexec_fn=limit, timeout=cap_seconds)
    except subprocess.TimeoutExpired:
        return None
    return done


expected = subprocess.run([lab7_list, "--lines", "-j", "1"], input=lines,
                          capture_output=True, check=True).stdout
with tempfile.NamedTemporaryFile() as file:
    file.write(lines)
    file.flush()
    for limit_kb in (90_000, 110_000, 600_000):
        for jobs in (["-j", "2"], ["-j", "8"], ["-j", "64"], []):
            for source, stdin in ((["-f", file.name], None), ([], lines)):
                for _ in range(1):
                    args = ["--lines", *jobs, *source]
                    what = f"ulimit -v {limit_kb}; lab7-list {' '.join(args)}"
                    done = run(args, limit_kb, stdin)
                    if done is None:
                        failures.append(f"{what}: still running after {cap_seconds} s")
                    elif done.returncode == 0:
                        if done.stdout != expected or done.stderr:
                            failures.append(f"{what}: not the output of -j 1")
                    elif (done.returncode != 2 or done.stderr != b"lab7-list: out of memory\n"
                          or not expected.startswith(done.stdout)):
                        failures.append(f"{what}: status {done.returncode}, "
                                        f"{done.stderr[:200]!r}")
for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
