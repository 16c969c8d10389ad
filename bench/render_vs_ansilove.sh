#!/usr/bin/env bash
# lumarock-render against ansilove over the corpus (../shared/corpus), whole-process times
# measured with hyperfine, every picture rendered to a PNG file of its own in an emptied folder:
#   one call:     lumarock-render -d OUT corpus/*.ans (all cores) against ansilove run once per
#                 picture; target: at least 20x faster;
#   per process:  lumarock-render run once per picture against the same; target: at least 4x;
#   CPU:          the one call's CPU (every thread) against ansilove's, a picture each; target:
#                 at least 15x less; also for a call of 560 pictures (the corpus 20 times over),
#                 reported;
#   size:         the images' bytes a pixel against ansilove's at 9 pixels a letter (-b 9);
#                 target: no more.
# Usage: bench/render_vs_ansilove.sh [BUILD_DIR [OTHER_TOOL]]   (default: build); OTHER_TOOL, a
# lumarock-render of another build, is timed in the same runs (its one calls of 28 and 560
# pictures) and its images' bytes and pixels set beside these.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/bench/render_setup.sh"
needs ansilove hyperfine python3

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
files=("$corpus"/*.ans)
other="${2:-}"
mkdir "$out/many"
for i in $(seq 20); do
    for f in "${files[@]}"; do cp "$f" "$out/many/$i-${f##*/}"; done
done
many=("$out/many"/*.ans)
fresh="rm -rf '$out/l' '$out/a' && mkdir '$out/l' '$out/a'"
batch="'$tool' -d '$out/l' ${files[*]@Q}"
batch560="'$tool' -d '$out/l' ${many[*]@Q}"
others=()
if [ -n "$other" ]; then
    others=(-n other-batch "'$other' -d '$out/l' ${files[*]@Q}"
            -n other-batch560 "'$other' -d '$out/l' ${many[*]@Q}")
fi
single="for f in ${files[*]@Q}; do '$tool' \"\$f\" -o '$out/l/'\"\${f##*/}\".png || exit 1; done"
ansilove="for f in ${files[*]@Q}; do ansilove -q -o '$out/a/'\"\${f##*/}\".png \"\$f\" >/dev/null || exit 1; done"

bounded 1800 hyperfine --warmup 3 --min-runs 15 --prepare "$fresh" --export-json "$out/times.json" \
    -n batch "$batch" -n batch560 "$batch560" -n single "$single" -n ansilove "$ansilove" \
    "${others[@]}"

# The images of one call (the timed runs leave none), and the same pictures as ansilove draws
# them at 9 pixels a letter, for the size of the images.
mkdir -p "$out/l9" "$out/a9" "$out/o9"
bounded 120 "$tool" -d "$out/l9" "${files[@]}"
for f in "${files[@]}"; do
    bounded 60 ansilove -q -b 9 -o "$out/a9/${f##*/}.png" "$f" >/dev/null
done
if [ -n "$other" ]; then
    bounded 120 "$other" -d "$out/o9" "${files[@]}"
fi

bounded 60 python3 - "$out/times.json" "${#files[@]}" "$(nproc)" "$out/l9" "$out/a9" "$out/o9" <<'PY'
import json, os, struct, sys, zlib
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
print("CPU a picture in one call of %d pictures: lumarock-render %.2f ms, %.1fx less than "
      "ansilove's" % (20 * n, cpu["batch560"] / (20 * n) * 1e3,
                      cpu["ansilove"] / n / (cpu["batch560"] / (20 * n))))
if "other-batch" in cpu:
    for name, count in (("batch", n), ("batch560", 20 * n)):
        print("%d pictures in one call, this build / the other: CPU a picture %.2f / %.2f ms, "
              "wall %.1f / %.1f ms" % (count, cpu[name] / count * 1e3,
                                      cpu["other-" + name] / count * 1e3, runs[name] * 1e3,
                                      runs["other-" + name] * 1e3))
        print("  ratios against ansilove: CPU %.1fx / %.1fx" %
              (cpu["ansilove"] / n / (cpu[name] / count),
               cpu["ansilove"] / n / (cpu["other-" + name] / count)))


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


# The palette indices of a 4-bit image written unfiltered, as both builds write them.
def indices(path):
    data = open(path, "rb").read()
    at, idat, head = 8, b"", None
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if kind == b"IHDR":
            head = body
        elif kind == b"PLTE":
            head += body
        elif kind == b"IDAT":
            idat += body
        at += 12 + size
    return head, zlib.decompress(idat)


if os.listdir(sys.argv[6]):
    other = bytes_per_pixel(sys.argv[6])
    same = all(indices(os.path.join(sys.argv[4], f)) == indices(os.path.join(sys.argv[6], f))
               for f in os.listdir(sys.argv[4]))
    print("PNG bytes a pixel, the other build: %.5f (%.2fx ansilove -b 9's); pixels %s" %
          (other, other / theirs, "the same" if same else "DIFFERENT"))
PY
