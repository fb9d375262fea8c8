#!/usr/bin/env python3
"""Several builds side by side, interleaved, on a shared and noisy machine.

  bench/compare_builds.py filter SHAPES N ROUNDS NAME=LAB7_LIST...
      each build's `lab7-list < tree | cat > /dev/null` and `cat listing | cat
      > /dev/null`, once a round each in a shuffled order, on lab7-gentree's
      trees of N nodes (SHAPES: balanced,random,left_chain); then each build's
      peak memory. LAB7_COMPARE_OUT=null writes to /dev/null with no pipe.
  bench/compare_builds.py lines COUNT MIN MAX ROUNDS NAME=LAB7_LIST...
      the same for `lab7-list --lines -j 1` on COUNT lines of lab7-gentree's
      random trees of MIN to MAX nodes (LAB7_COMPARE_JOBS sets -j;
      LAB7_COMPARE_LINE=TEXT takes COUNT lines of TEXT instead, such as
      '(A()())', and MIN and MAX are then not used).
  bench/compare_builds.py core FILTER ROUNDS NAME=LAB7_CORE_BENCH...
      each build's core benchmark cases matching FILTER, once a round each.

The first build is the reference: each line gives a build's median, its
range, the ratio of its median to the reference's and the quartiles of the
rounds' own ratios (the spread of the noise), and for lab7-list its median
ratio to cat in the same rounds.
"""
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def spread(times, reference):
    ratios = sorted(a / b for a, b in zip(times, reference))
    if len(ratios) < 4:
        return ratios[0], ratios[-1]
    quartiles = statistics.quantiles(ratios, n=4)
    return quartiles[0], quartiles[2]


def run(command):
    start = time.perf_counter()
    subprocess.run(['bash', '-c', command], check=True)
    return time.perf_counter() - start


def compare_runs(title, tree, listing, args, rounds, builds):
    """Each build's `lab7-list ARGS < tree` beside cat of `listing`, interleaved."""
    to_null = os.environ.get('LAB7_COMPARE_OUT') == 'null'
    reference = next(iter(builds))
    sink = '> /dev/null' if to_null else '| cat > /dev/null'
    commands = {name: f'{path} {args} < {tree} {sink}' for name, path in builds.items()}
    commands['cat'] = f'cat {listing} {sink}'
    for command in commands.values():
        run(command)  # warm-up
    times = {name: [] for name in commands}
    for _ in range(rounds):
        order = list(commands)
        random.shuffle(order)
        for name in order:
            times[name].append(run(commands[name]))
    print(f'== {title}, {rounds} rounds: median ms [range], against '
          f'{reference} (rounds q1-q3), against cat')
    for name, t in times.items():
        q1, q3 = spread(t, times[reference])
        to_cat = statistics.median(a / b for a, b in zip(t, times['cat']))
        line = (f'  {name:10s} {statistics.median(t) * 1e3:8.1f} '
                f'[{min(t) * 1e3:.1f}-{max(t) * 1e3:.1f}]  '
                f'{statistics.median(t) / statistics.median(times[reference]):.3f} '
                f'({q1:.2f}-{q3:.2f})  {to_cat:.2f}x cat')
        if name in builds:
            peak = subprocess.run(f'/usr/bin/time -f %M {builds[name]} {args} < {tree} > /dev/null',
                                  shell=True, capture_output=True, text=True)
            line += f'  peak {int(peak.stderr.split()[-1]) / 1024:.0f} MiB'
        print(line)
    sys.stdout.flush()


def gentree():
    return os.environ.get('LAB7_GENTREE', 'build-release/testing/lab7-gentree')


def filter_figures(shapes, n, rounds, builds, work):
    reference = next(iter(builds))
    for shape in shapes.split(','):
        tree = f'{work}/{shape}.txt'
        listing = f'{work}/{shape}.out'
        subprocess.run(f'{gentree()} {shape} {n} 42 > {tree}', shell=True, check=True)
        subprocess.run(f'{builds[reference]} < {tree} > {listing}', shell=True, check=True)
        compare_runs(f'{shape}, {n} nodes', tree, listing, '', rounds, builds)


def lines_figures(count, least, most, rounds, builds, work):
    reference = next(iter(builds))
    args = f"--lines -j {os.environ.get('LAB7_COMPARE_JOBS', '1')}"
    tree = f'{work}/lines.txt'
    listing = f'{work}/lines.out'
    line = os.environ.get('LAB7_COMPARE_LINE')
    if line:
        with open(tree, 'w') as out:
            out.write((line + '\n') * count)
        title = f'{count} lines of {line}, {args}'
    else:
        subprocess.run(f'{gentree()} --lines {count} random {least} {most} > {tree}',
                       shell=True, check=True)
        title = f'{count} lines of random trees of {least}-{most} nodes, {args}'
    subprocess.run(f'{builds[reference]} {args} < {tree} > {listing}', shell=True, check=True)
    compare_runs(title, tree, listing, args, rounds, builds)


def core_figures(pattern, rounds, builds, work):
    results = {name: [] for name in builds}
    for _ in range(rounds):
        order = list(builds)
        random.shuffle(order)
        for name in order:
            out = subprocess.run([builds[name], f'--benchmark_filter={pattern}',
                                  '--benchmark_min_time=0.2', '--benchmark_format=json'],
                                 capture_output=True, text=True, check=True).stdout
            results[name].append(json.loads(out)['benchmarks'])
    reference = next(iter(builds))
    for i, case in enumerate(results[reference][0]):
        base = [r[i]['real_time'] for r in results[reference]]
        line = f"{case['name']} {case.get('label', '')}"
        for name in builds:
            t = [r[i]['real_time'] for r in results[name]]
            q1, q3 = spread(t, base)
            line += (f"  {name} {statistics.median(t):.2f}{case['time_unit']} "
                     f"{statistics.median(t) / statistics.median(base):.3f} ({q1:.2f}-{q3:.2f})")
        print(line)


def main():
    first_build = {'filter': 5, 'lines': 6, 'core': 4}.get(sys.argv[1] if len(sys.argv) > 1 else '')
    if first_build is None or len(sys.argv) <= first_build:
        sys.exit(__doc__)
    builds = dict(arg.split('=', 1) for arg in sys.argv[first_build:])
    with tempfile.TemporaryDirectory() as work:
        if sys.argv[1] == 'filter':
            filter_figures(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), builds, work)
        elif sys.argv[1] == 'lines':
            lines_figures(*(int(arg) for arg in sys.argv[2:6]), builds, work)
        else:
            core_figures(sys.argv[2], int(sys.argv[3]), builds, work)


if __name__ == '__main__':
    main()
