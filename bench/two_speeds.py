#!/usr/bin/env python3
"""Two speeds of a large tree: elapsed, user and system time of each run.

  bench/two_speeds.py TREE ROUNDS NAME=LAB7_LIST...
      each build's `lab7-list < TREE | cat > /dev/null`, once a round in a
      shuffled order, timed by /usr/bin/time (in steps of 10 ms); a NAME
      ending in +nothp runs its build with transparent huge pages off for
      the process (prctl PR_SET_THP_DISABLE). Prints each build's median and
      quartiles, the rounds' ratios to the first build, and every run's
      system time, where the slow mode shows.
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
if len(sys.argv) < 4:
    sys.exit(__doc__)
tree, rounds = sys.argv[1], int(sys.argv[2])
timing = tempfile.NamedTemporaryFile(suffix='.time', delete=False).name
builds = dict(a.split('=', 1) for a in sys.argv[3:])
nothp = ("python3 -c \"import ctypes,os,sys; ctypes.CDLL(None).prctl(41,1,0,0,0); "
         "os.execv(sys.argv[1], sys.argv[1:])\" ")
runs = {n: [] for n in builds}
def run(name):
    pre = nothp if name.endswith('+nothp') else ''
    cmd = f"/usr/bin/time -o {timing} -f '%e %U %S' {pre}{builds[name]} < {tree} | cat > /dev/null"
    subprocess.run(['bash', '-c', cmd], check=True)
    with open(timing) as times:
        runs[name].append(tuple(map(float, times.read().split()[-3:])))
for n in builds: run(n)
for n in builds: runs[n].clear()
for _ in range(rounds):
    order = list(builds); random.shuffle(order)
    for n in order: run(n)
ref = next(iter(builds))
def q(v):
    s = statistics.quantiles(v, n=4)
    return f"{statistics.median(v)*1e3:6.0f} ({s[0]*1e3:.0f}-{s[2]*1e3:.0f})"
print(f"== {os.path.basename(tree)}, {rounds} rounds: median ms (q1-q3) of elapsed, user, system; "
      f"elapsed against {ref} (median of the rounds' ratios, q1-q3)")
for n, r in runs.items():
    e, u, s = zip(*r)
    ratios = sorted(a[0] / b[0] for a, b in zip(r, runs[ref]))
    qs = statistics.quantiles(ratios, n=4)
    print(f"  {n:18s} elapsed {q(e)}  user {q(u)}  sys {q(s)}  ratio {statistics.median(ratios):.2f} ({qs[0]:.2f}-{qs[2]:.2f})"
          f"  sys per run: {' '.join(f'{x:.2f}' for x in s)}")
os.unlink(timing)
