#!/usr/bin/python3
"""The page's figures beside lab7-list, in one run (bench/run.sh --web):
its size; open from file:// until the form answers; build and list a
random 10^6-node tree in the page against lab7-list on the same text,
interleaved; the picture's first frame and its pan and zoom frames at 10^6
nodes; a step and a jump of the player; lab7-list --html of 10^4 nodes.
Times in the page are performance.now() around the page's own calls: the
core's work and the page's drawing of its canvas and rows, not the
browser's compositing.
Usage: web_bench.py BUILD_DIR"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from devtools import Page  # noqa: E402


def p95(values):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(0.95 * (len(values) - 1))))]


def main():
    build = sys.argv[1]
    program = os.path.join(build, "lab7-list")
    gentree = os.path.join(build, "testing", "lab7-gentree")
    page_path = os.path.abspath(os.path.join(build, "web", "lab7.html"))
    url = "file://" + page_path
    work = tempfile.mkdtemp(prefix="lab7-web-bench-")
    size = os.path.getsize(page_path)
    print(f"page alone: {size / 1024:.0f} KiB ({size} bytes; goal 600 KB)")

    with Page("about:blank") as page:
        opened = []
        for _ in range(7):
            page.send("Page.navigate", url=url)
            # From the navigation's start until a build of the example is done.
            opened.append(page.eval("""new Promise((done) => {
                const wait = () => typeof page === 'undefined' ? setTimeout(wait, 1) :
                  page.ready.then(() => { page.build(); done(performance.now()); });
                wait(); })"""))
        print(f"open from file:// until the form answers (a build of the example): median "
              f"{statistics.median(opened):.0f} ms, slowest {max(opened):.0f} ms of 7 (goal 1 s)")

        text_path = os.path.join(work, "random.txt")
        with open(text_path, "wb") as f:
            subprocess.run([gentree, "random", "1000000", "7"], stdout=f, check=True)
        with open(text_path, encoding="utf-8") as f:
            text = f.read().rstrip("\n")
        page.call("(t) => { window.benchText = t; }", text)
        # The text pasted once and laid out by the input box, then built.
        paste = page.eval("""(() => { const t0 = performance.now();
            document.getElementById('edit').value = benchText;
            document.getElementById('edit').scrollWidth; return performance.now() - t0; })()""")
        page_times, native_times = [], []
        for _ in range(5):
            page_times.append(page.eval("""(() => { const t0 = performance.now();
                document.getElementById('build').click(); return performance.now() - t0; })()"""))
            t0 = time.perf_counter()
            with open(text_path, "rb") as f:
                subprocess.run([program], stdin=f, stdout=subprocess.DEVNULL, check=True)
            native_times.append((time.perf_counter() - t0) * 1000)
        p, n = statistics.median(page_times), statistics.median(native_times)
        print(f"build and list a random 10^6-node tree ({len(text) / 1e6:.1f} M characters), "
              f"5 rounds interleaved: page {p:.0f} ms (rounds {min(page_times):.0f} to "
              f"{max(page_times):.0f}), lab7-list {n:.0f} ms (rounds {min(native_times):.0f} "
              f"to {max(native_times):.0f}): {p / n:.2f}x (goal 3x); pasting it into the "
              f"input box, once: {paste:.0f} ms")

        # Each round a new build, so that the picture lays its tree out anew.
        first = []
        for _ in range(3):
            page.eval("document.getElementById('tree-panel').hidden = true;"
                      "document.getElementById('build').click()")
            first.append(page.eval("""new Promise((done) => {
                document.getElementById('show-tree').click();
                const wait = () => page.firstFrameMs() === null ? requestAnimationFrame(wait)
                                                               : done(page.firstFrameMs());
                requestAnimationFrame(wait); })"""))
            page.eval("""new Promise((done) => { const wait = () => page.recorded() ? done() :
                         setTimeout(wait, 20); wait(); })""")
        print(f"«Показать дерево» to the first frame at 10^6 nodes (the layout included): "
              f"{', '.join(f'{t:.0f}' for t in first)} ms in 3 rounds (goal 0.5 s)")

        frames = page.eval("""(async () => {
            const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
            page.frameTimes.length = 0;
            page.fit(); await frame();
            for (let i = 0; i < 12; ++i) { page.zoom(1.6); await frame(); }
            for (let i = 0; i < 60; ++i) { page.pan(37, i % 2 ? 11 : -11); await frame(); }
            for (let i = 0; i < 24; ++i) { page.zoom(0.7); await frame(); }
            for (let i = 0; i < 60; ++i) { page.pan(-53, 7); await frame(); }
            page.fit(); await frame();
            return [...page.frameTimes]; })()""")
        print(f"frames while zooming and panning at 10^6 nodes: {len(frames)}, p95 "
              f"{p95(frames):.1f} ms, slowest {max(frames):.1f} ms (goal p95 16 ms)")

        steps = page.eval("Number(document.getElementById('slider').max)")
        one = page.eval(f"""(() => {{ page.go({steps // 2}); const times = [];
            for (let i = 0; i < 500; ++i) {{ const t0 = performance.now(); page.go({steps // 2} + i + 1);
              times.push(performance.now() - t0); }}
            for (let i = 0; i < 500; ++i) {{ const t0 = performance.now(); page.go({steps // 2} + 500 - i - 1);
              times.push(performance.now() - t0); }}
            return times; }})()""")
        rng = random.Random(35)
        targets = [rng.randrange(steps + 1) for _ in range(30)]
        jumps = page.eval(f"""(() => {{ const times = [];
            for (const k of {targets}) {{ const t0 = performance.now(); page.go(k);
              times.push(performance.now() - t0); }}
            return times; }})()""")
        print(f"the player at 10^6 nodes ({steps} steps): a step forward or back, 1000: mean "
              f"{statistics.mean(one):.2f} ms, p95 {p95(one):.2f} ms (goal 2 ms); a jump to a "
              f"random step, 30: mean {statistics.mean(jumps):.0f} ms, slowest "
              f"{max(jumps):.0f} ms (goal 300 ms)")

    small = os.path.join(work, "small.txt")
    with open(small, "wb") as f:
        subprocess.run([gentree, "random", "10000", "7"], stdout=f, check=True)
    html = subprocess.run([program, "--html", "--step", "1000", "-f", small], capture_output=True,
                          check=True).stdout
    print(f"lab7-list --html --step 1000 for a random 10^4-node tree: {len(html) / 1024:.0f} KiB "
          f"(goal 1 MB)")
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
