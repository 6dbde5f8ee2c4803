#!/usr/bin/env python3
"""Reads Google Benchmark JSON on stdin and prints the ratio of two benchmarks' times,
wall clock and CPU, using the medians when the run had repetitions.

Usage: ... --benchmark_format=json | python3 bench/ratio.py NUMERATOR DENOMINATOR [GOAL]
"""

import json
import sys


def main():
    numerator, denominator = sys.argv[1], sys.argv[2]
    goal = f" (goal <= {sys.argv[3]}x)" if len(sys.argv) > 3 else ""
    runs = {}
    for b in json.load(sys.stdin)["benchmarks"]:
        name = b["name"].split("/")[0]
        if b.get("aggregate_name") == "median" or name not in runs:
            runs[name] = b
    top, bottom = runs[numerator], runs[denominator]
    for b in (bottom, top):
        print(f"{b['name']:48}{b['real_time']:10.2f} {b['time_unit']} wall {b['cpu_time']:10.2f} {b['time_unit']} cpu")
    print(f"{numerator} / {denominator} = {top['real_time'] / bottom['real_time']:.3f}x wall, "
          f"{top['cpu_time'] / bottom['cpu_time']:.3f}x cpu{goal}")


if __name__ == "__main__":
    main()
