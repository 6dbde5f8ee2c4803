#!/usr/bin/python3
"""The PDF tools against the usual tools, in one run.

Compression at the middle level (quality 65, longest side 1600) against Ghostscript's
pdfwrite with /ebook, over a corpus of photos, scans, palette and CMYK pictures,
repeated logos and a long report: output/input size, time, and the mean SSIM of the
first pages rendered by pdftoppm against the source's. The one-file-per-page split
against qpdf --split-pages: time and total size.
Runs with Debian's python3 (numpy for SSIM).
"""

import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin")


def timed(argv, repeat=3):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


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


def main():
    work = tempfile.mkdtemp(prefix="pdf-bench-", dir=os.path.join(ROOT, "build"))
    try:
        subprocess.run([os.path.join(BIN, "make_pdf_corpus"), work], check=True)
        sources = sorted(glob.glob(work + "/*.pdf"))
        totals = {"in": 0, "ours": 0, "gs": 0, "t_ours": 0.0, "t_gs": 0.0}
        ssims = {"ours": [], "gs": []}
        print(f"{'file':18}{'input':>10}{'ours':>10}{'gs':>10}{'ssim ours':>11}{'ssim gs':>9}{'t ours':>8}{'t gs':>8}")
        for src in sources:
            ours_out = src[:-4] + " - مضغوط.pdf"
            gs_out = src[:-4] + ".gs.pdf"
            t_ours = timed([os.path.join(BIN, "pdf_bench"), "squeeze", src, "65", "1600"])
            if not os.path.exists(ours_out):  # not smaller: the source stays what people keep
                shutil.copy(src, ours_out)
            t_gs = timed(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                          "-dPDFSETTINGS=/ebook", "-sOutputFile=" + gs_out, src])
            size_in, size_ours, size_gs = (os.path.getsize(p) for p in (src, ours_out, gs_out))
            reference = render(src)
            s_ours, s_gs = ssim(reference, render(ours_out)), ssim(reference, render(gs_out))
            ssims["ours"].append(s_ours)
            ssims["gs"].append(s_gs)
            for key, value in (("in", size_in), ("ours", size_ours), ("gs", size_gs), ("t_ours", t_ours), ("t_gs", t_gs)):
                totals[key] += value
            print(f"{os.path.basename(src):18}{size_in:>10}{size_ours:>10}{size_gs:>10}{s_ours:>11.4f}{s_gs:>9.4f}"
                  f"{t_ours:>8.2f}{t_gs:>8.2f}")
        print(f"compression: output/input ours {totals['ours'] / totals['in']:.3f}, "
              f"gs {totals['gs'] / totals['in']:.3f}; ours/gs size {totals['ours'] / totals['gs']:.3f}x (goal <= 0.5x)")
        print(f"mean SSIM ours {statistics.mean(ssims['ours']):.4f}, gs {statistics.mean(ssims['gs']):.4f} "
              f"(goal: ours >= gs)")
        print(f"time ours/gs {totals['t_ours'] / totals['t_gs']:.3f}x (goal < 0.5x)")

        report = os.path.join(work, "report.pdf")
        t_split = timed([os.path.join(BIN, "pdf_bench"), "split", report, "each"])
        qpdf_dir = os.path.join(work, "qpdf-split")
        os.makedirs(qpdf_dir)
        t_qpdf = timed(["qpdf", "--split-pages", report, os.path.join(qpdf_dir, "page-%d.pdf")])
        ours_size = sum(os.path.getsize(p) for p in glob.glob(os.path.join(work, "report - صفحات", "*.pdf")))
        qpdf_size = sum(os.path.getsize(p) for p in glob.glob(os.path.join(qpdf_dir, "*.pdf")))
        print(f"split (120 pages): time ours/qpdf {t_split / t_qpdf:.3f}x (goal <= 1x), "
              f"size ours/qpdf {ours_size / qpdf_size:.3f}x (goal <= 1x)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
