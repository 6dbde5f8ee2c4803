#!/usr/bin/env python3
"""Copy-now with its progress followed against the window-less daily run, on the same tree,
and against the same copy-now nobody watches (what the progress itself costs).

Times, alternating and with a fresh destination each time (median of several runs):
  * a first full copy:   copy_now_bench SRC DST  vs  FolderShelter --backup SRC DST
  * a run over an unchanged copy: the same two
and prints the median of the ratios of copy-now to the daily run in each round (goal <= 1.05).
Usage: python3 bench/copy_now_bench.py [--files N] [--repeat R]
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DAILY = os.path.join(ROOT, "build", "bin", "FolderShelter")
COPY_NOW = os.path.join(ROOT, "build", "bin", "copy_now_bench")
GOAL = 1.05


def make_tree(base, files):
    random.seed(11)
    src = os.path.join(base, "مستندات مهمة")
    for i in range(files):
        folder = os.path.join(src, f"سنة {2000 + i // 2000}", f"رحلة {i // 100 % 20}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"صورة {i}.jpg"), "wb") as f:
            f.write(os.urandom(random.randint(0, 16384)))
    return src


def timed(argv, env):
    start = time.perf_counter()
    subprocess.run(argv, check=True, env=env, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--files", type=int, default=20000)
    parser.add_argument("--repeat", type=int, default=7)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="copy-now-bench-") as base:
        src = make_tree(base, args.files)
        env = dict(os.environ, APPDATA=os.path.join(base, "appdata"))
        commands = {
            "copy-now": lambda dst: [COPY_NOW, src, dst],
            "daily run": lambda dst: [DAILY, "--backup", src, dst],
            "unwatched": lambda dst: [COPY_NOW, src, dst, "--no-progress"],
        }
        for case in ("first copy", "unchanged"):
            times = {name: [] for name in commands}
            for rep in range(args.repeat):
                # Each goes first in turn, so none gains from another's traces.
                order = list(commands.items())
                for name, command in order[rep % len(order):] + order[:rep % len(order)]:
                    dst = os.path.join(base, "dst")
                    shutil.rmtree(dst, ignore_errors=True)
                    os.makedirs(dst)
                    if case == "unchanged":
                        subprocess.run(command(dst), check=True, env=env, stdout=subprocess.DEVNULL)
                    subprocess.run(["sync"], check=True)
                    times[name].append(timed(command(dst), env))
            median = {name: statistics.median(t) for name, t in times.items()}
            # Ratios within one round, whose runs follow each other closely, then their median:
            # the load of a shared machine changes between rounds more than within one.
            def paired(top, bottom):
                return statistics.median(a / b for a, b in zip(times[top], times[bottom]))
            ratio = paired("copy-now", "daily run")
            print(f"{case:12} {args.files} files: copy-now with progress {median['copy-now'] * 1000:8.1f} ms, "
                  f"daily run {median['daily run'] * 1000:8.1f} ms, ratio {ratio:.3f} "
                  f"({'within' if ratio <= GOAL else 'ABOVE'} the goal <= {GOAL}); the same copy unwatched "
                  f"{median['unwatched'] * 1000:8.1f} ms, watching costs "
                  f"{paired('copy-now', 'unwatched'):.3f}x")


if __name__ == "__main__":
    main()
