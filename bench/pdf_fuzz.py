#!/usr/bin/python3
"""A bounded mutation fuzz of the PDF tools, beside the benchmarks (never in the tests).

Mutates the benchmark corpus at random (bytes flipped, runs copied over others, the file
cut short), then splits and compresses every mutant through build/bin/pdf_bench under a
time and memory limit. Each run must end by itself with a result or a message in Arabic:
no crash, no hang, no running out of memory unannounced.

    bench/pdf_fuzz.py [MUTANTS_PER_FILE] [SEED]
"""

import glob
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin")
SECONDS = 60
MEMORY = 2 << 30
ARABIC = re.compile("[\u0600-\u06ff]")


def mutate(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        kind = rng.randrange(3)
        at = rng.randrange(len(data))
        if kind == 0:
            data[at] = rng.randrange(256)
        elif kind == 1:
            length = rng.randint(1, 64)
            source = rng.randrange(len(data))
            data[at:at + length] = data[source:source + length]
        else:
            data = data[:max(at, 16)]
    return bytes(data)


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY, MEMORY))


def run(argv):
    try:
        result = subprocess.run(argv, capture_output=True, text=True, timeout=SECONDS, preexec_fn=limited)
    except subprocess.TimeoutExpired:
        return "hang"
    if result.returncode < 0:
        return f"signal {-result.returncode}"
    if result.returncode == 1 and not ARABIC.search(result.stderr):
        return "message not in Arabic: " + result.stderr.strip()[:80]
    return None


def main():
    per_file = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    work = tempfile.mkdtemp(prefix="pdf-fuzz-", dir=os.path.join(ROOT, "build"))
    faults = 0
    runs = 0
    try:
        subprocess.run([os.path.join(BIN, "make_pdf_corpus"), work], check=True)
        for source in sorted(glob.glob(work + "/*.pdf")):
            with open(source, "rb") as f:
                original = f.read()
            for i in range(per_file):
                mutant = os.path.join(work, f"m-{os.path.basename(source)[:-4]}-{i}.pdf")
                with open(mutant, "wb") as f:
                    f.write(mutate(original, rng))
                for argv in ([os.path.join(BIN, "pdf_bench"), "split", mutant, "each"],
                             [os.path.join(BIN, "pdf_bench"), "split", mutant, "1-"],
                             [os.path.join(BIN, "pdf_bench"), "squeeze", mutant, "45", "1100"]):
                    runs += 1
                    fault = run(argv)
                    if fault:
                        faults += 1
                        kept = os.path.join(ROOT, "build", "fuzz-" + os.path.basename(mutant))
                        shutil.copy(mutant, kept)
                        print(f"{fault}: {' '.join(argv[1:2])} {kept}")
                os.remove(mutant)
                shutil.rmtree(mutant[:-4] + " - صفحات", ignore_errors=True)
        print(f"{runs} runs, {faults} faults")
        return 1 if faults else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
