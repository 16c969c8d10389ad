#!/usr/bin/env bash
# lumarock-render against ansilove over the corpus (../shared/corpus), whole-process times
# measured with hyperfine, every picture rendered to a PNG file of its own in an emptied folder:
#   one call:     lumarock-render -d OUT corpus/*.ans (all cores) against ansilove run once per
#                 picture; target: at least 20x faster;
#   per process:  lumarock-render run once per picture against the same; target: at least 4x;
#   CPU:          the one call's CPU (every thread) against ansilove's, a picture each; target:
#                 at least 15x less;
#   size:         the images' bytes a pixel against ansilove's at 9 pixels a letter (-b 9);
#                 target: no more.
# Usage: bench/render_vs_ansilove.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/bench/render_setup.sh"
needs ansilove hyperfine python3

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
files=("$corpus"/*.ans)
fresh="rm -rf '$out/l' '$out/a' && mkdir '$out/l' '$out/a'"
batch="'$tool' -d '$out/l' ${files[*]@Q}"
single="for f in ${files[*]@Q}; do '$tool' \"\$f\" -o '$out/l/'\"\${f##*/}\".png || exit 1; done"
ansilove="for f in ${files[*]@Q}; do ansilove -q -o '$out/a/'\"\${f##*/}\".png \"\$f\" >/dev/null || exit 1; done"

bounded 1800 hyperfine --warmup 3 --min-runs 15 --prepare "$fresh" --export-json "$out/times.json" \
    -n batch "$batch" -n single "$single" -n ansilove "$ansilove"

# The images of one call (the timed runs leave none), and the same pictures as ansilove draws
# them at 9 pixels a letter, for the size of the images.
mkdir -p "$out/l9" "$out/a9"
bounded 120 "$tool" -d "$out/l9" "${files[@]}"
for f in "${files[@]}"; do
    bounded 60 ansilove -q -b 9 -o "$out/a9/${f##*/}.png" "$f" >/dev/null
done

bounded 60 python3 - "$out/times.json" "${#files[@]}" "$(nproc)" "$out/l9" "$out/a9" <<'PY'
import json, os, struct, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
runs = {name: r["median"] for name, r in results.items()}
cpu = {name: r["user"] + r["system"] for name, r in results.items()}
n, cores = int(sys.argv[2]), sys.argv[3]
b, s, a = runs["batch"], runs["single"], runs["ansilove"]
print("%d pictures, %s cores: lumarock-render one call %.1f ms, one process a picture %.2f ms "
      "a picture, ansilove %.2f ms a picture" % (n, cores, b * 1e3, s / n * 1e3, a / n * 1e3))
print("ansilove per picture / lumarock-render one call: %.1fx (target: at least 20x)" % (a / b))
print("ansilove / lumarock-render, one process a picture: %.2fx (target: at least 4x)" % (a / s))
# CPU of every thread and process, so that the cores a batch uses are not counted as speed.
print("CPU a picture: lumarock-render one call %.2f ms, ansilove %.2f ms" %
      (cpu["batch"] / n * 1e3, cpu["ansilove"] / n * 1e3))
print("ansilove CPU per picture / lumarock-render one call CPU per picture: %.1fx "
      "(target: at least 15x)" % (cpu["ansilove"] / cpu["batch"]))


def bytes_per_pixel(folder):
    size = pixels = 0
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            head = f.read(24)
        w, h = struct.unpack(">II", head[16:24])
        size += os.path.getsize(os.path.join(folder, name))
        pixels += w * h
    return size / pixels


ours, theirs = bytes_per_pixel(sys.argv[4]), bytes_per_pixel(sys.argv[5])
print("PNG bytes a pixel: lumarock-render %.5f, ansilove -b 9 %.5f" % (ours, theirs))
print("PNG bytes a pixel, lumarock-render / ansilove -b 9: %.2fx (target: at most 1x)" %
      (ours / theirs))
PY
