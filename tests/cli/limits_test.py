#!/usr/bin/env python3
"""lab7-list --lines --jobs under a limit on its address space (ulimit -v),
as on shared login machines, cluster jobs and containers: every run ends
(each has a time cap), with exactly the output of -j 1, or with
"lab7-list: out of memory", status 2, after a part of that output.
Usage: limits_test.py LAB7_LIST LAB7_GENTREE"""
import hashlib
import resource
import subprocess
import sys
import tempfile

lab7_list, lab7_gentree = sys.argv[1:3]
small_lines = b"(A(B()())(C()()))\n" * 300_000
# Lines of half a megabyte: what the threads held once they gave up must be
# free again before the reader lists on alone.
long_lines = subprocess.run([lab7_gentree, "--lines", "100", "random", "32000", "32000", "1"],
                            capture_output=True, check=True).stdout
failures = []
cap_seconds = 60  # a run that hangs, as a fault did, fails here


class Run:
    """A finished run: its status, standard error, and its standard output
    by length and digest (a trace's output is hundreds of megabytes)."""
    def __init__(self, returncode, stderr, out):
        self.returncode, self.stderr = returncode, stderr
        self.size, self.digest = len(out), hashlib.sha256(out).digest()


def run(args, limit_kb, stdin):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_kb * 1024, limit_kb * 1024))
    try:
        done = subprocess.run([lab7_list, *args], input=stdin, capture_output=True,
                              preexec_fn=limit, timeout=cap_seconds)
    except subprocess.TimeoutExpired:
        return None
    return Run(done.returncode, done.stderr, done.stdout)


def finished(done):
    """Whether a run listed all its lines: status 0, or 1 for a refused one."""
    return done is not None and done.returncode in (0, 1)


def least_limit_of_one_job(lines, mode=()):
    """The least limit, to 500 KB, under which -j 1 lists all of `lines`."""
    low, high = 10_000, 1_000_000  # fails, finishes
    while high - low > 500:
        middle = (low + high) // 2
        done = run(["--lines", "-j", "1", *mode], middle, lines)
        if finished(done):
            high = middle
        else:
            low = middle
    return high


# Just above what -j 1 needs, every -j must finish: there the pool's
# threads, stacks, read-ahead and blocks must all be given back. (What the
# pool keeps to the end, its bookkeeping, is well under the 500 KB above.)
least = least_limit_of_one_job(long_lines)
# Lines of over 1 MiB, between short ones: listed on the reader's thread,
# which, under a limit, has the pool hand back first.
huge_lines = b"".join(
    line + b"\n" + small_lines[:36_000]
    for line in subprocess.run([lab7_gentree, "--lines", "4", "random", "80000", "80000", "2"],
                               capture_output=True, check=True).stdout.splitlines())
least_huge = least_limit_of_one_job(huge_lines)
# Many small allocations a line on every thread: a thread that the C library
# could give no heap arena of its own under the limit got each one by a
# system call, and crawled for minutes.
traced_lines = subprocess.run([lab7_gentree, "--lines", "20000", "random", "1", "8", "5"],
                              capture_output=True, check=True).stdout
trace = ("--trace", "--json")
least_traced = least_limit_of_one_job(traced_lines, trace)
cases = [("short lines", small_lines, (), (90_000, 110_000, 600_000)),
         ("lines of 0.5 MB", long_lines, (),
          (least + 500, least + 2_000, least + 8_000, 60_000, 70_000)),
         ("lines of 1.2 MB", huge_lines, (),
          (*range(least_huge + 500, least_huge + 3_000, 500), 80_000)),
         ("traced lines", traced_lines, trace, (least_traced + 10_000, 90_000))]
for name, lines, mode, limits_kb in cases:
    unlimited = subprocess.run([lab7_list, "--lines", "-j", "1", *mode], input=lines,
                               capture_output=True)
    expected_out = unlimited.stdout
    expected = Run(unlimited.returncode, unlimited.stderr, expected_out)
    with tempfile.NamedTemporaryFile() as file:
        file.write(lines)
        file.flush()
        for limit_kb in limits_kb:
            # Where -j 1 finishes, every -j finishes too.
            alone = run(["--lines", "-j", "1", *mode, "-f", file.name], limit_kb, None)
            must_finish = finished(alone)
            for jobs in (["-j", "2"], ["-j", "8"], ["-j", "64"], []):
                for source, stdin in ((["-f", file.name], None), ([], lines)):
                    args = ["--lines", *mode, *jobs, *source]
                    what = f"{name}: ulimit -v {limit_kb}; lab7-list {' '.join(args)}"
                    done = run(args, limit_kb, stdin)
                    if done is None:
                        failures.append(f"{what}: still running after {cap_seconds} s")
                    elif finished(done):
                        if ((done.returncode, done.size, done.digest, done.stderr) !=
                                (expected.returncode, expected.size, expected.digest,
                                 expected.stderr)):
                            failures.append(f"{what}: not the output of -j 1")
                    elif must_finish:
                        failures.append(f"{what}: status {done.returncode} where -j 1 "
                                        f"finishes, {done.stderr[:200]!r}")
                    elif (done.returncode != 2 or done.stderr != b"lab7-list: out of memory\n"
                          or hashlib.sha256(expected_out[:done.size]).digest() != done.digest):
                        failures.append(f"{what}: status {done.returncode}, "
                                        f"{done.stderr[:200]!r}")
for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
