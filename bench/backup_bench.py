#!/usr/bin/env python3
"""Backup speed and memory against the usual command-line tools, in one run.

Builds a tree of many small files in nested folders with Arabic names and spaces,
plus a few large files, then times (median of several runs, the tools' runs taking
turns, each timing ending with a `sync` so that every tool pays for its writes):
  * the first full copy:   FolderShelter --backup  vs  cp -r --preserve=timestamps
  * a run over an unchanged tree:  FolderShelter --backup  vs  rsync -rt
  * a run after 1% of the files changed (new content, new time):  the same two
and reads the peak memory of both FolderShelter runs for a small and a large tree.
Then the shapes of memory on an unchanged run: all files in one folder (against
rsync -rt, at two sizes: it should stay flat) and a chain of nested folders (at two
depths: it should grow at most linearly, a little per level).
Usage: python3 bench/backup_bench.py [--files N] [--repeat R] [--large-mb M]
       [--flat N1,N2] [--depth D1,D2] [--times-only] [--processors P]
--times-only leaves out the memory measurements (the small tree and the shapes).
--processors P confines the bench, and so every tool it times, to P of the processors it
may use, as on a smaller machine.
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


def backup(src, dst):
    """The daily run's command."""
    return [PROGRAM, "--backup", src, dst]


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
    # Dated an hour back, as a tree kept for a while is: a copy of a file written in the
    # second before its run is unsettled, and the next run reads it to compare.
    stamp = time.time() - 3600
    for folder, _, names in os.walk(src):
        for name in names:
            os.utime(os.path.join(folder, name), (stamp, stamp))
    return src


def small_files(src):
    return sorted(os.path.join(folder, name) for folder, _, names in os.walk(src)
                  for name in names if not name.startswith("فيديو كبير"))


def change_some(files, share, round_no):
    """Rewrites `share` of `files` with new content and a new time, another choice each round."""
    rng = random.Random(1000 + round_no)
    stamp = time.time() + round_no
    for path in rng.sample(files, max(1, int(len(files) * share))):
        with open(path, "wb") as f:
            f.write(os.urandom(rng.randint(1, 4096)))
        os.utime(path, (stamp, stamp))
    subprocess.run(["sync"], check=True)


def timed(argv, env=None):
    """Wall time, up to the end of a `sync` after it, and peak resident memory (KB) of one command."""
    report = tempfile.NamedTemporaryFile(delete=False)
    report.close()
    try:
        subprocess.run(["sync"], check=True)  # nobody else's writes in this timing
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv, check=True,
                       env=env, stdout=subprocess.DEVNULL)
        subprocess.run(["sync"], check=True)
        elapsed = time.perf_counter() - start
        with open(report.name) as f:
            peak = int(f.read().strip().splitlines()[-1])
    finally:
        os.unlink(report.name)
    return elapsed, peak


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run(["sync"], check=True)


def measure(base, src, repeat, changed_share=0.01):
    env = dict(os.environ, APPDATA=os.path.join(base, "appdata"))
    files = small_files(src)
    tools = {
        "FolderShelter": lambda dst: backup(src, dst),
        "cp": lambda dst: ["cp", "-r", "--preserve=timestamps", src, dst + "/"],
        "rsync": lambda dst: ["rsync", "-rt", src, dst + "/"],
    }
    # cp has no run over an existing copy: it would write every file again (and on ext4
    # wait for each, as a file cut short and rewritten is flushed when closed).
    incremental = ("FolderShelter", "rsync")
    first = {name: [] for name in tools}
    noop = {name: [] for name in incremental}
    changed = {name: [] for name in incremental}
    peaks = {"first": 0, "noop": 0}
    for round_no in range(repeat):
        for name, argv in tools.items():
            dst = os.path.join(base, "dst-" + name)
            fresh(dst)
            t, peak = timed(argv(dst), env)
            first[name].append(t)
            if name == "FolderShelter":
                peaks["first"] = max(peaks["first"], peak)
            if name not in incremental:
                continue
            t, peak = timed(argv(dst), env)
            noop[name].append(t)
            if name == "FolderShelter":
                peaks["noop"] = max(peaks["noop"], peak)
        # The same change for both, each over its own copy of the tree before it.
        change_some(files, changed_share, round_no)
        for name in changed:
            changed[name].append(timed(tools[name](os.path.join(base, "dst-" + name)), env)[0])
    return medians(first), medians(noop), medians(changed), peaks


def medians(times):
    return {name: statistics.median(runs) for name, runs in times.items()}


def flat_folder(base, files):
    src = os.path.join(base, "كل الملفات في فولدر واحد")
    os.makedirs(src)
    for k in range(files):
        with open(os.path.join(src, f"ملف {k}.txt"), "wb"):
            pass
    return src


def chain(base, depth):
    """Folders nested `depth` deep, one small file in each; deeper than any path limit,
    so they are made one level at a time from an open handle."""
    src = os.path.join(base, "سلسلة")
    os.makedirs(src)
    fd = os.open(src, os.O_RDONLY | os.O_DIRECTORY)
    for _ in range(depth):
        os.mkdir("d", dir_fd=fd)
        with open(os.open("f", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd), "wb") as f:
            f.write(b"x")
        inner = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = inner
    os.close(fd)
    return src


def unchanged_peak(argv, base):
    """Peak memory (KB) of the second of two runs: the first makes the copy."""
    env = dict(os.environ, APPDATA=os.path.join(base, "appdata"))
    subprocess.run(argv, check=False, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return timed(argv, env)[1]


def memory_shapes(flat_sizes, depths):
    base = tempfile.mkdtemp(prefix="backup-bench-", dir=os.path.join(ROOT, "build"))
    try:
        flat = {}
        for files in flat_sizes:
            src = flat_folder(os.path.join(base, f"flat-{files}"), files)
            dst = os.path.join(base, f"flat-{files}-dst")
            os.makedirs(dst)
            flat[files] = (unchanged_peak(backup(src, dst), base),
                           unchanged_peak(["rsync", "-rt", src, dst + "/"], base))
            shutil.rmtree(os.path.join(base, f"flat-{files}"))
            shutil.rmtree(dst)
        deep = {}
        for depth in depths:
            src = chain(os.path.join(base, f"chain-{depth}"), depth)
            dst = os.path.join(base, f"chain-{depth}-dst")
            os.makedirs(dst)
            deep[depth] = unchanged_peak(backup(src, dst), base)
    finally:
        subprocess.run(["rm", "-rf", base], check=False)
    small, large = flat_sizes
    print(f"peak memory, unchanged run, one folder of files (KB):")
    print(f"{'':16}{small:>12}{large:>12}{'growth':>10}")
    for column, name in enumerate(("FolderShelter", "rsync")):
        print(f"{name:16}{flat[small][column]:>12}{flat[large][column]:>12}"
              f"{flat[large][column] / flat[small][column]:>9.2f}x")
    print(f"one folder of {large} files: FolderShelter / rsync = {flat[large][0] / flat[large][1]:.2f}x "
          f"(goal: flat in the number of files, growth <= 1.2x)")
    shallow, deepest = depths
    per_level = (deep[deepest] - deep[shallow]) / (deepest - shallow)
    print(f"peak memory, unchanged run, chain of folders: {deep[shallow]} KB at {shallow} levels, "
          f"{deep[deepest]} KB at {deepest} levels ({per_level:.2f} KB per level; goal: linear, a few KB per level)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--files", type=int, default=60000)
    parser.add_argument("--small-files", type=int, default=6000)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--large-count", type=int, default=3)
    parser.add_argument("--large-mb", type=int, default=64)
    parser.add_argument("--flat", default="30000,300000")
    parser.add_argument("--depth", default="1000,8000")
    parser.add_argument("--times-only", action="store_true")
    parser.add_argument("--processors", type=int)
    args = parser.parse_args()
    if args.processors:
        allowed = sorted(os.sched_getaffinity(0))
        if not 1 <= args.processors <= len(allowed):
            sys.exit(f"--processors: 1 to {len(allowed)} here")
        os.sched_setaffinity(0, allowed[:args.processors])  # the tools started inherit it
    if not os.access(PROGRAM, os.X_OK):
        sys.exit(f"build first: {PROGRAM} is missing")

    results = {}
    for files in ((args.files,) if args.times_only else (args.small_files, args.files)):
        base = tempfile.mkdtemp(prefix="backup-bench-", dir=os.path.join(ROOT, "build"))
        try:
            src = make_tree(base, files, args.large_count, args.large_mb)
            results[files] = measure(base, src, args.repeat)
        finally:
            shutil.rmtree(base, ignore_errors=True)

    first, noop, changed, peaks = results[args.files]
    print(f"tree: {args.files} small files + {args.large_count} x {args.large_mb} MB, "
          f"median of {args.repeat}, each timing up to the end of a sync, "
          f"on {len(os.sched_getaffinity(0))} processors")
    print(f"{'':16}{'first copy s':>14}{'unchanged s':>14}{'1% changed s':>14}")
    for name in first:
        later = "".join(f"{times[name]:>14.3f}" if name in times else f"{'-':>14}" for times in (noop, changed))
        print(f"{name:16}{first[name]:>14.3f}{later}")
    print(f"first copy:     FolderShelter / cp    = {first['FolderShelter'] / first['cp']:.2f}x (goal <= 0.85x)")
    print(f"unchanged tree: FolderShelter / rsync = {noop['FolderShelter'] / noop['rsync']:.2f}x (goal <= 0.3x)")
    print(f"1% changed:     FolderShelter / rsync = {changed['FolderShelter'] / changed['rsync']:.2f}x (goal <= 0.5x)")
    if args.times_only:
        return
    small_peaks = results[args.small_files][3]
    for kind in ("first", "noop"):
        print(f"peak memory, {kind:5}: {small_peaks[kind]} KB at {args.small_files} files, "
              f"{peaks[kind]} KB at {args.files} files "
              f"(ratio {peaks[kind] / small_peaks[kind]:.2f})")
    memory_shapes([int(n) for n in args.flat.split(",")], [int(n) for n in args.depth.split(",")])


if __name__ == "__main__":
    main()
