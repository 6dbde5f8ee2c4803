#!/usr/bin/env python3
"""Backup speed and memory against the usual command-line tools, in one run.

Builds a tree of many small files in nested folders with Arabic names and spaces,
plus a few large files, then times (median of several runs):
  * the first full copy:   FolderShelter --backup  vs  cp -r --preserve=timestamps
  * a run over an unchanged tree:  FolderShelter --backup  vs  rsync -rt
and reads the peak memory of both FolderShelter runs for a small and a large tree.
Usage: python3 bench/backup_bench.py [--files N] [--repeat R] [--large-mb M]
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(ROOT, "build", "bin", "FolderShelter")


def make_tree(base, files, large_count, large_mb):
    random.seed(7)
    src = os.path.join(base, "مستندات مهمة")
    per_leaf = 100
    leaves = max(1, files // per_leaf)
    for leaf in range(leaves):
        folder = os.path.join(src, f"سنة {2000 + leaf // 20}", f"رحلة رقم {leaf % 20}", "صور الرحلة")
        os.makedirs(folder, exist_ok=True)
        for k in range(per_leaf):
            with open(os.path.join(folder, f"صورة {k} من الرحلة.jpg"), "wb") as f:
                f.write(os.urandom(random.randint(0, 4096)))
    chunk = os.urandom(1 << 20)
    for i in range(large_count):
        with open(os.path.join(src, f"فيديو كبير {i}.mp4"), "wb") as f:
            for _ in range(large_mb):
                f.write(chunk)
    return src


def timed(argv, env=None):
    """Wall time and peak resident memory (KB) of one command."""
    report = tempfile.NamedTemporaryFile(delete=False)
    report.close()
    start = time.perf_counter()
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv, check=True,
                   env=env, stdout=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    with open(report.name) as f:
        peak = int(f.read().strip().splitlines()[-1])
    os.unlink(report.name)
    subprocess.run(["sync"], check=True)
    return elapsed, peak


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run(["sync"], check=True)


def measure(base, src, repeat):
    env = dict(os.environ, APPDATA=os.path.join(base, "appdata"))
    ours = [PROGRAM, "--backup", src]
    tools = {
        "FolderShelter": lambda dst: ours + [dst],
        "cp": lambda dst: ["cp", "-r", "--preserve=timestamps", src, dst + "/"],
        "rsync": lambda dst: ["rsync", "-rt", src, dst + "/"],
    }
    first = {name: [] for name in tools}
    noop = {name: [] for name in tools}
    peaks = {"first": 0, "noop": 0}
    for _ in range(repeat):
        for name, argv in tools.items():
            dst = os.path.join(base, "dst-" + name)
            fresh(dst)
            t, peak = timed(argv(dst), env)
            first[name].append(t)
            if name == "FolderShelter":
                peaks["first"] = max(peaks["first"], peak)
            t, peak = timed(argv(dst), env)
            noop[name].append(t)
            if name == "FolderShelter":
                peaks["noop"] = max(peaks["noop"], peak)
    return ({k: statistics.median(v) for k, v in first.items()},
            {k: statistics.median(v) for k, v in noop.items()}, peaks)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--files", type=int, default=60000)
    parser.add_argument("--small-files", type=int, default=6000)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--large-count", type=int, default=3)
    parser.add_argument("--large-mb", type=int, default=64)
    args = parser.parse_args()
    if not os.access(PROGRAM, os.X_OK):
        sys.exit(f"build first: {PROGRAM} is missing")

    results = {}
    for files in (args.small_files, args.files):
        base = tempfile.mkdtemp(prefix="backup-bench-", dir=os.path.join(ROOT, "build"))
        try:
            src = make_tree(base, files, args.large_count, args.large_mb)
            results[files] = measure(base, src, args.repeat)
        finally:
            shutil.rmtree(base, ignore_errors=True)

    first, noop, peaks = results[args.files]
    print(f"tree: {args.files} small files + {args.large_count} x {args.large_mb} MB, "
          f"median of {args.repeat}")
    print(f"{'':16}{'first copy s':>14}{'unchanged s':>14}")
    for name in first:
        print(f"{name:16}{first[name]:>14.3f}{noop[name]:>14.3f}")
    print(f"first copy:     FolderShelter / cp    = {first['FolderShelter'] / first['cp']:.2f}x (goal <= 1.05x)")
    print(f"unchanged tree: FolderShelter / rsync = {noop['FolderShelter'] / noop['rsync']:.2f}x (goal <= 0.5x)")
    small_peaks = results[args.small_files][2]
    for kind in ("first", "noop"):
        print(f"peak memory, {kind:5}: {small_peaks[kind]} KB at {args.small_files} files, "
              f"{peaks[kind]} KB at {args.files} files "
              f"(ratio {peaks[kind] / small_peaks[kind]:.2f})")


if __name__ == "__main__":
    main()
