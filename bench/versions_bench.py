#!/usr/bin/env python3
"""What keeping earlier versions costs, in one run.

On the tree of backup_bench.py (60,000 small files in nested folders and a few large
ones), after a first copy by each, times (median of interleaved rounds, each timing up to
the end of a `sync`) a run after 1% of the files changed:
  * FolderShelter --backup, which moves each replaced copy among its versions,
  * the same run of the program as it was before it kept versions (built from BEFORE),
  * rsync -rt --backup --backup-dir=..., rsync's own way of keeping replaced files.
Then goes on to 30 runs of 1% changes and reports the disk space the versions take.
Last, gives the copy a year of daily versions (a run's folder for each day, holding 1% of
the files) and times what the restore view waits for when it opens a folder: its entries
and every version of each of its files (goal: under a second).
Usage: python3 bench/versions_bench.py [--files N] [--rounds R] [--days D] [--year-days Y]
"""

import argparse
import datetime
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import backup_bench  # noqa: E402

ROOT = backup_bench.ROOT
PROGRAM = backup_bench.PROGRAM
LISTING = os.path.join(ROOT, "build", "bin", "restore_listing_bench")
# The last commit of the program before it kept versions.
BEFORE = "5e782f6"
VERSIONS_PREFIX = "النسخ القديمة من "


def build_before(base):
    """FolderShelter as it was at BEFORE, built in a worktree under `base`."""
    tree = os.path.join(base, "before")
    subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", "--quiet", tree, BEFORE], check=True)
    launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"] if shutil.which("ccache") else []
    subprocess.run(["cmake", "-S", tree, "-B", os.path.join(tree, "build"), "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", *launcher], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", os.path.join(tree, "build"), "--target", "FolderShelter"], check=True,
                   stdout=subprocess.DEVNULL)
    return tree, os.path.join(tree, "build", "bin", "FolderShelter")


def folder_size(path):
    total = 0
    for folder, _, names in os.walk(path):
        for name in names:
            total += os.lstat(os.path.join(folder, name)).st_blocks * 512
    return total


def add_a_year(versions, src, files, days):
    """A run's folder for each of `days` days before today, each holding 1% of `files`."""
    rng = random.Random(5)
    today = datetime.date.today()
    for back in range(1, days + 1):
        run = os.path.join(versions, (today - datetime.timedelta(days=back)).strftime("%Y-%m-%d 21-00-00"))
        for path in rng.sample(files, max(1, len(files) // 100)):
            target = os.path.join(run, os.path.relpath(path, src))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(b"an earlier version")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--files", type=int, default=60000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--days", type=int, default=30)
    parser.add_argument("--year-days", type=int, default=365)
    args = parser.parse_args()
    for program in (PROGRAM, LISTING):
        if not os.access(program, os.X_OK):
            sys.exit(f"build first: {program} is missing")
    base = tempfile.mkdtemp(prefix="versions-bench-", dir=os.path.join(ROOT, "build"))
    tree = None
    try:
        tree, before = build_before(base)
        src = backup_bench.make_tree(base, args.files, 3, 64)
        files = backup_bench.small_files(src)
        env = dict(os.environ, APPDATA=os.path.join(base, "appdata"))
        dst = {name: os.path.join(base, "dst-" + name) for name in ("versions", "before", "rsync")}
        tools = {
            "versions": lambda r: [PROGRAM, "--backup", src, dst["versions"]],
            "before": lambda r: [before, "--backup", src, dst["before"]],
            "rsync": lambda r: ["rsync", "-rt", "--backup", f"--backup-dir={base}/rsync-old/{r}", src,
                                dst["rsync"] + "/"],
        }
        for name, argv in tools.items():
            os.makedirs(dst[name])
            subprocess.run(argv(0), check=True, env=env, stdout=subprocess.DEVNULL)
        times = {name: [] for name in tools}
        for round_no in range(1, args.days + 1):
            backup_bench.change_some(files, 0.01, round_no)
            order = list(tools) if round_no % 2 else list(reversed(tools))
            for name in order:
                if round_no > args.rounds and name != "versions":
                    continue  # past the timed rounds only the versions' growth is followed
                elapsed, _ = backup_bench.timed(tools[name](round_no), env)
                if round_no <= args.rounds:
                    times[name].append(elapsed)
        median = {name: statistics.median(runs) for name, runs in times.items()}
        copy_name = os.path.basename(src)
        versions = folder_size(os.path.join(dst["versions"], VERSIONS_PREFIX + copy_name))
        mirror = folder_size(os.path.join(dst["versions"], copy_name))
        unchanged, _ = backup_bench.timed(tools["versions"](0), env)
        add_a_year(os.path.join(dst["versions"], VERSIONS_PREFIX + copy_name), src, files, args.year_days)
        folder = os.path.relpath(os.path.dirname(files[0]), src)
        listing = subprocess.run([LISTING, src, dst["versions"], folder], check=True, capture_output=True,
                                 text=True).stdout.strip()
        # The first run after the year thins it; the next ones only look it over.
        thinning, _ = backup_bench.timed(tools["versions"](0), env)
        thinned, _ = backup_bench.timed(tools["versions"](0), env)
    finally:
        if tree:
            subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", tree], check=False)
        shutil.rmtree(base, ignore_errors=True)
    print(f"tree: {args.files} small files + 3 x 64 MB; a run after 1% changed, median of {args.rounds}, "
          f"each timing up to the end of a sync")
    for name, label in (("versions", "FolderShelter, keeping versions"), ("before", f"FolderShelter before ({BEFORE})"),
                        ("rsync", "rsync -rt --backup --backup-dir")):
        print(f"{label:40}{median[name]:>10.3f} s")
    print(f"versions / before = {median['versions'] / median['before']:.2f}x (goal <= 1.05x)")
    print(f"versions / rsync --backup = {median['versions'] / median['rsync']:.2f}x (goal <= 0.5x)")
    print(f"after {args.days} runs of 1% changes: versions take {versions / 2**20:.1f} MiB beside a copy of "
          f"{mirror / 2**20:.1f} MiB ({versions / mirror:.1%})")
    print(f"a folder of the backup with {args.year_days} days of versions more, as the restore view opens it: "
          f"{listing} (goal: under a second)")
    print(f"a run over the unchanged tree: {unchanged:.3f} s; with that year of versions: {thinning:.3f} s "
          f"the first time (it thins them), {thinned:.3f} s after")


if __name__ == "__main__":
    main()
