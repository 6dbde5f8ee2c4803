#!/usr/bin/python3
"""The PDF tools against the usual tools, in one run.

Compression at the middle level (quality 65, longest side 1600) against Ghostscript's
pdfwrite with /ebook, over a corpus of photos, scans, palette and CMYK pictures,
repeated logos and a long report: output/input size, time, and the mean SSIM of the
first pages rendered by pdftoppm against the source's. The peak memory of compressing
a file that inflates to 500 MB, against Ghostscript's. The one-file-per-page split
against qpdf --split-pages, on the corpus's report and on a small real document: time
and total size. Words from pdftotext before and after.
Names of Debian documentation packages given as arguments are installed now and their
PDFs compared the same way (real documents, never kept in the repository):
    bench/pdf_bench.py texlive-latex-base-doc
Runs with Debian's python3 (numpy for SSIM).
"""

import glob
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

# A real document of the size people split most: 17 pages of pdfTeX with hyperref.
SMALL_DOCUMENT = ("shared-mime-info", "shared-mime-info-spec.pdf")
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin")


def timed(argv, repeat=3):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def timed_with_cpu(argv):
    """The time on the clock and the processor time of one run."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime


def render(pdf, dpi=40):
    """Page 1 as a grey array."""
    out = tempfile.mkdtemp()
    subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-f", "1", "-l", "1", pdf, out + "/p"], check=True)
    path = glob.glob(out + "/p*.pgm")[0]
    with open(path, "rb") as f:
        data = f.read()
    shutil.rmtree(out)
    header, _, rest = data.partition(b"\n")
    dims = rest.split(b"\n", 2)
    width, height = map(int, dims[0].split())
    pixels = dims[2][: width * height]
    return np.frombuffer(pixels, dtype=np.uint8).reshape(height, width).astype(np.float64)


def box(a, k=7):
    c = np.cumsum(np.cumsum(np.pad(a, ((1, 0), (1, 0))), 0), 1)
    return (c[k:, k:] - c[:-k, k:] - c[k:, :-k] + c[:-k, :-k]) / (k * k)


def ssim(a, b):
    h, w = min(a.shape[0], b.shape[0]), min(a.shape[1], b.shape[1])
    a, b = a[:h, :w], b[:h, :w]
    c1, c2 = (0.01 * 255) ** 2, (0.03 * 255) ** 2
    ma, mb = box(a), box(b)
    va, vb, cov = box(a * a) - ma * ma, box(b * b) - mb * mb, box(a * b) - ma * mb
    s = ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2))
    return float(s.mean())


def words(pdf):
    return len(subprocess.run(["pdftotext", pdf, "-"], capture_output=True).stdout.split())


def compare(sources, repeat=3, quality=65, max_side=1600):
    """Ours against Ghostscript /ebook on every source; per-file lines, then the totals."""
    rows = []
    print(f"{'file':28}{'input':>10}{'ours':>10}{'gs':>10}{'ssim ours':>11}{'ssim gs':>9}{'t ours':>8}{'t gs':>8}"
          f"{'words':>8}{'ours':>7}")
    for src in sources:
        ours_out = src[:-4] + " - مضغوط.pdf"
        gs_out = src[:-4] + ".gs.pdf"
        t_ours = timed([os.path.join(BIN, "pdf_bench"), "squeeze", src, str(quality), str(max_side)], repeat)
        if not os.path.exists(ours_out):  # not smaller: the source stays what people keep
            shutil.copy(src, ours_out)
        t_gs = timed(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                      "-dPDFSETTINGS=/ebook", "-sOutputFile=" + gs_out, src], repeat)
        row = {"name": os.path.basename(src), "in": os.path.getsize(src), "ours": os.path.getsize(ours_out),
               "gs": os.path.getsize(gs_out), "t_ours": t_ours, "t_gs": t_gs,
               "words_in": words(src), "words_ours": words(ours_out)}
        reference = render(src)
        row["s_ours"], row["s_gs"] = ssim(reference, render(ours_out)), ssim(reference, render(gs_out))
        rows.append(row)
        print(f"{row['name'][:27]:28}{row['in']:>10}{row['ours']:>10}{row['gs']:>10}{row['s_ours']:>11.4f}"
              f"{row['s_gs']:>9.4f}{t_ours:>8.2f}{t_gs:>8.2f}{row['words_in']:>8}{row['words_ours']:>7}")
    total = {key: sum(r[key] for r in rows) for key in ("in", "ours", "gs", "t_ours", "t_gs")}
    print(f"total: input {total['in']}, ours {total['ours']}, gs {total['gs']}; "
          f"ours/gs size {total['ours'] / total['gs']:.3f}x; time ours/gs {total['t_ours'] / total['t_gs']:.3f}x")
    print(f"mean SSIM ours {statistics.mean(r['s_ours'] for r in rows):.4f}, "
          f"gs {statistics.mean(r['s_gs'] for r in rows):.4f}")
    larger = [r["name"] for r in rows if r["gs"] < r["in"] and r["ours"] > r["gs"]]
    changed = [r["name"] for r in rows if r["words_in"] != r["words_ours"]]
    print(f"larger than gs where gs shrank the source: {larger or 'none'}; text changed: {changed or 'none'}")
    return total


def same_pixels(sources, quality=65, longest=1115):
    """The corpus once more with the pictures as large as Ghostscript's /ebook makes them
    (150 dpi: about 1,115 pixels across A4) instead of the level's 1,600: how much of the
    difference is the pictures' size rather than their coding."""
    ours = gs = 0
    scores = []
    for src in sources:
        out = src[:-4] + " - مضغوط.pdf"
        subprocess.run([os.path.join(BIN, "pdf_bench"), "squeeze", src, str(quality), str(longest)], check=True,
                       stdout=subprocess.DEVNULL)
        if not os.path.exists(out):
            shutil.copy(src, out)
        ours += os.path.getsize(out)
        gs += os.path.getsize(src[:-4] + ".gs.pdf")
        scores.append(ssim(render(src), render(out)))
    print(f"    with pictures at most {longest} px, as large as gs makes them: ours/gs size {ours / gs:.3f}x, "
          f"mean SSIM ours {statistics.mean(scores):.4f}")


def split_against_qpdf(src, label, repeat=3):
    """Every page to a file of its own, ours against qpdf --split-pages: time and total size.
    qpdf is timed twice: as it runs by default (no object streams, larger files) and asked
    for the object streams that our files have."""
    ours_dir = src[:-4] + " - صفحات"
    peers = {"qpdf": [], "qpdf with object streams": ["--object-streams=generate"]}
    dirs = {name: src[:-4] + f"-peer{i}" for i, name in enumerate(peers)}
    for folder in dirs.values():
        os.makedirs(folder)
    # Taken in turns, so a busy machine weighs on all alike; the processor time as well,
    # which other programs disturb less than the time on the clock.
    runs = {"ours": [], **{name: [] for name in peers}}
    for _ in range(repeat):
        runs["ours"].append(timed_with_cpu([os.path.join(BIN, "pdf_bench"), "split", src, "each"]))
        for name, options in peers.items():
            runs[name].append(timed_with_cpu(["qpdf", "--split-pages", *options, src,
                                              os.path.join(dirs[name], "page-%d.pdf")]))
    wall = {name: statistics.median(t for t, _ in r) for name, r in runs.items()}
    cpu = {name: statistics.median(c for _, c in r) for name, r in runs.items()}
    size = {name: sum(os.path.getsize(p) for p in glob.glob(os.path.join(folder, "*.pdf")))
            for name, folder in {"ours": ours_dir, **dirs}.items()}
    print(f"split ({label}): time ours {wall['ours']:.3f} s, qpdf {wall['qpdf']:.3f} s, "
          f"ours/qpdf {wall['ours'] / wall['qpdf']:.3f}x (goal <= 1x), processor time ours/qpdf "
          f"{cpu['ours'] / cpu['qpdf']:.3f}x; size ours/qpdf {size['ours'] / size['qpdf']:.3f}x (goal <= 1x)")
    other = "qpdf with object streams"
    print(f"    against {other}: time {wall[other]:.3f} s, ours/it {wall['ours'] / wall[other]:.3f}x, "
          f"size ours/it {size['ours'] / size[other]:.3f}x")


def peak_memory(argv):
    """The most memory one run held at once, in MB, and its time."""
    start = time.perf_counter()
    run = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], check=True, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    return int(run.stderr.strip().split("\n")[-1]) / 1024, time.perf_counter() - start


def bomb_memory(bomb):
    """Compression of a file that inflates to 500 MB, ours against Ghostscript /ebook."""
    ours_mb, ours_s = peak_memory([os.path.join(BIN, "pdf_bench"), "squeeze", bomb, "65", "1600"])
    gs_mb, gs_s = peak_memory(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                               "-dPDFSETTINGS=/ebook", "-sOutputFile=" + bomb[:-4] + ".gs.pdf", bomb])
    print(f"bomb (1 MB inflating to 500 MB): peak memory ours {ours_mb:.0f} MB in {ours_s:.1f} s, "
          f"gs {gs_mb:.0f} MB in {gs_s:.1f} s (goal: ours <= 300 MB)")


def debian_documents(packages, name=""):
    """The PDFs that Debian's documentation packages install (only those called `name` when
    given), each package installed now."""
    subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", *packages], check=True,
                   stdout=subprocess.DEVNULL)
    found = {}  # by size: links and copies of one document count once
    for package in packages:
        listing = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True).stdout.split("\n")
        for path in listing:
            if path.endswith(".pdf") and os.path.isfile(path) and os.path.basename(path).startswith(name):
                found.setdefault(os.path.getsize(path), os.path.realpath(path))
    return sorted(found.values())


def main():
    work = tempfile.mkdtemp(prefix="pdf-bench-", dir=os.path.join(ROOT, "build"))
    try:
        subprocess.run([os.path.join(BIN, "make_pdf_corpus"), work], check=True)
        sources = sorted(glob.glob(work + "/*.pdf"))
        print("corpus (goal: total <= 0.8x gs at SSIM >= gs)")
        compare(sources)
        same_pixels(sources)

        bomb_memory(os.path.join(work, "bomb", "bomb.pdf"))
        split_against_qpdf(os.path.join(work, "report.pdf"), "120 pages, made")
        small = os.path.join(work, "small.pdf")
        shutil.copy(debian_documents([SMALL_DOCUMENT[0]], SMALL_DOCUMENT[1])[0], small)
        split_against_qpdf(small, f"{SMALL_DOCUMENT[1]}, a real small document", repeat=31)

        if len(sys.argv) > 1:
            real = os.path.join(work, "real")
            os.makedirs(real)
            copies = []
            for i, path in enumerate(debian_documents(sys.argv[1:])):
                copies.append(os.path.join(real, f"{i:02}-" + os.path.basename(path)))
                shutil.copy(path, copies[-1])
            print("real documents (goal: none larger than gs where gs shrinks it, text unchanged)")
            compare(copies, repeat=1)
            largest = max(copies, key=os.path.getsize)
            pages = subprocess.run(["qpdf", "--show-npages", largest], capture_output=True, text=True).stdout.strip()
            split_against_qpdf(largest, f"{os.path.basename(largest)}, {pages} pages")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
