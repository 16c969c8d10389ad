#!/usr/bin/env bash
# lumarock-render against ansilove over the corpus (../shared/corpus), whole-process times
# measured with hyperfine, every picture rendered to a PNG file of its own in an emptied folder:
#   one call:     lumarock-render -d OUT corpus/*.ans (all cores) against ansilove run once per
#                 picture; target: at least 20x faster;
#   per process:  lumarock-render run once per picture against the same; target: at least 4x.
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

bounded 60 python3 - "$out/times.json" "${#files[@]}" "$(nproc)" <<'PY'
import json, sys
runs = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
n, cores = int(sys.argv[2]), sys.argv[3]
b, s, a = runs["batch"], runs["single"], runs["ansilove"]
print("%d pictures, %s cores: lumarock-render one call %.1f ms, one process a picture %.2f ms "
      "a picture, ansilove %.2f ms a picture" % (n, cores, b * 1e3, s / n * 1e3, a / n * 1e3))
print("ansilove per picture / lumarock-render one call: %.1fx (target: at least 20x)" % (a / b))
print("ansilove / lumarock-render, one process a picture: %.2fx (target: at least 4x)" % (a / s))
PY
