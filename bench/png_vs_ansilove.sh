#!/usr/bin/env bash
# lumarock-render's PNG images against ansilove's, in size and in CPU:
#   size:  bytes a pixel against ansilove -b 9 (9 pixels a letter, as ours), over the corpus as a
#          whole and picture by picture (the largest ratio reported), and on tall pictures built
#          from the corpus's rows (BIN files of 80 columns, 100 to 50 000 rows); target: at most
#          1x for the corpus and for each tall picture;
#   CPU:   the corpus in one call (every thread) against ansilove run once per picture, into an
#          empty folder and again over the images already there; target: at least 15x less in
#          both.
# Usage: bench/png_vs_ansilove.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/bench/render_setup.sh"
needs ansilove python3

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
files=("$corpus"/*.ans)

# The corpus's cells (80 columns) for the tall pictures.
mkdir "$out/cells"
for f in "${files[@]}"; do
    bounded 60 "$tool" --extended --dump "$f" >"$out/cells/${f##*/}.cells" 2>/dev/null
done

bounded 1800 python3 - "$tool" "$out" "${files[@]}" <<'PY'
import os, resource, shutil, struct, subprocess, sys
tool, out, files = sys.argv[1], sys.argv[2], sys.argv[3:]


def run(argv):
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                   timeout=600)


def cpu(argv):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    run(argv)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime


def per_pixel(path):
    with open(path, "rb") as f:
        w, h = struct.unpack(">II", f.read(24)[16:24])
    return os.path.getsize(path), w * h


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.mkdir(folder)
    return folder


# Size over the corpus.
ours, theirs = fresh(os.path.join(out, "l")), fresh(os.path.join(out, "a"))
run([tool, "-d", ours] + files)
for f in files:
    run(["ansilove", "-q", "-b", "9", "-o", os.path.join(theirs, os.path.basename(f) + ".png"), f])
total = [0, 0, 0, 0]
worst = (0, "")
for f in files:
    name = os.path.basename(f) + ".png"
    lb, lp = per_pixel(os.path.join(ours, name))
    ab, ap = per_pixel(os.path.join(theirs, name))
    total = [total[0] + lb, total[1] + lp, total[2] + ab, total[3] + ap]
    worst = max(worst, ((lb / lp) / (ab / ap), os.path.basename(f)))
ratio = (total[0] / total[1]) / (total[2] / total[3])
print("PNG bytes a pixel over the corpus, lumarock-render / ansilove -b 9: %.3fx "
      "(target: at most 1x)" % ratio)
print("  the largest of one picture: %.3fx (%s)" % worst)

# Tall pictures: the corpus's rows one after another, as BIN files of 80 columns.
rows = []
for f in files:
    data = open(os.path.join(out, "cells", os.path.basename(f) + ".cells"), "rb").read()
    width, height = struct.unpack("<II", data[-8:])
    if width != 80:
        continue
    rows += [data[r * 160:(r + 1) * 160] for r in range(height)]
tallest = 0
for count in (100, 1000, 10000, 50000):
    path = os.path.join(out, "tall%d.bin" % count)
    with open(path, "wb") as f:
        for r in range(count):
            f.write(rows[r % len(rows)])
    run([tool, "--extended", "--columns", "80", path, "-o", path + ".l.png"])
    run(["ansilove", "-q", "-b", "9", "-c", "80", "-o", path + ".a.png", path])
    lb, lp = per_pixel(path + ".l.png")
    ab, ap = per_pixel(path + ".a.png")
    r = (lb / lp) / (ab / ap)
    tallest = max(tallest, r)
    print("  %d rows: %.3fx" % (count, r))
print("PNG bytes a pixel on tall pictures, the largest ratio to ansilove -b 9: %.3fx "
      "(target: at most 1x)" % tallest)

# CPU: the median of seven runs each.
runs = 7
empty, over, peer_empty, peer_over = [], [], [], []
for _ in range(runs):
    folder = fresh(ours)
    empty.append(cpu([tool, "-d", folder] + files))
    over.append(cpu([tool, "-d", folder] + files))
    folder = fresh(theirs)
    for store in (peer_empty, peer_over):
        store.append(sum(cpu(["ansilove", "-q", "-o",
                              os.path.join(folder, os.path.basename(f) + ".png"), f])
                         for f in files))
median = lambda v: sorted(v)[len(v) // 2]
n = len(files)
print("CPU a picture: lumarock-render one call %.2f ms into an empty folder, %.2f ms over the "
      "images there; ansilove %.2f ms, %.2f ms" %
      (median(empty) / n * 1e3, median(over) / n * 1e3, median(peer_empty) / n * 1e3,
       median(peer_over) / n * 1e3))
print("CPU times less than ansilove's, into an empty folder: %.1fx (target: at least 15x)" %
      (median(peer_empty) / median(empty)))
print("CPU times less than ansilove's, over the images there: %.1fx (target: at least 15x)" %
      (median(peer_over) / median(over)))
PY
