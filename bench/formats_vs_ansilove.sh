#!/usr/bin/env bash
# The drawing programs' formats: lumarock-render --extended against ansilove on each sample of
# ../shared/formats (one picture in five formats beside .ANS and two wide XBin pictures), both
# rendering the whole file to a PNG, one process a picture, measured by hyperfine in one run.
# Our time holds the loader, the drawing and the PNG; target: at least as fast as ansilove on
# every file (ratio >= 1).
# Usage: bench/formats_vs_ansilove.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
tool="$build/lumarock-render"
formats="$top/../shared/formats"
. "$top/bench/bounded.sh"

[ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 1; }
[ -d "$formats" ] || { echo "skipped: no sample art at $formats" >&2; exit 0; }
for cmd in ansilove hyperfine python3; do
    command -v "$cmd" >/dev/null || { echo "needs $cmd (scripts/setup installs it)" >&2; exit 1; }
done

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
status=0
for f in "$formats"/*.{bin,xb,adf,idf,tnd,pcb}; do
    [ -f "$f" ] || continue
    name="${f##*/}"
    bounded 600 hyperfine -N --warmup 3 --min-runs 20 --export-json "$out/$name.json" \
        -n ours "'$tool' --extended '$f' -o '$out/ours.png'" \
        -n ansilove "ansilove -q -o '$out/peer.png' '$f'" >/dev/null
    bounded 60 python3 - "$out/$name.json" "$name" "$out/ratios" <<'PY' || status=1
import json, sys
runs = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
o, a = runs["ours"], runs["ansilove"]
open(sys.argv[3], "a").write("%f\n" % (a / o))
print("%-16s lumarock-render %7.2f ms  ansilove %7.2f ms  ratio %.2fx (target: at least 1x)"
      % (sys.argv[2], o * 1e3, a * 1e3, a / o))
sys.exit(0 if a >= o else 1)
PY
done
bounded 60 python3 -c 'import sys; r = [float(l) for l in open(sys.argv[1])]
print("formats against ansilove, the slowest file: %.2fx (target: at least 1x)" % min(r))' \
    "$out/ratios"
exit $status
