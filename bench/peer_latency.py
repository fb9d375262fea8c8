#!/usr/bin/env python3
"""lab7-list --lines as a peer uses it: it sends one tree, waits for the
answer, then sends the next. Prints, for each output mode and each number of
workers given, the median and the longest wait over COUNT exchanges.

usage: peer_latency.py LAB7_LIST COUNT JOBS...
"""
import os
import statistics
import subprocess
import sys
import time

lab7_list, count, jobs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
line = b"(A(B()())(C()()))\n"
modes = [[], ["--json"], ["--draw"], ["--dot"], ["--trace"]]

for mode in modes:
    for j in jobs:
        args = [lab7_list, "--lines", "-j", j] + mode
        # The answer's lines, from a run that is not interactive (a JSON
        # record's line number grows, its count of lines does not).
        answer = subprocess.run(args, input=line, capture_output=True).stdout
        breaks = answer.count(b"\n")
        peer = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                bufsize=0)
        waits = []
        for _ in range(count):
            start = time.perf_counter()
            peer.stdin.write(line)
            got = b""
            while got.count(b"\n") < breaks:
                got += os.read(peer.stdout.fileno(), 1 << 16)
            waits.append(time.perf_counter() - start)
            # JSON records carry the line's number; the rest is the same.
            if not mode:
                assert got == answer, got
        peer.stdin.close()
        peer.wait()
        name = " ".join(mode) or "plain"
        print(f"  {name:8s} -j {j:>3s}: median {statistics.median(waits) * 1e3:6.3f} ms,"
              f" longest {max(waits) * 1e3:6.3f} ms over {count} exchanges")
