#!/usr/bin/env bash
# lumarock-render -o against ansilove -o over the corpus: whole-process times of rendering every
# picture to PNG, one process per picture, measured with hyperfine. Target: lumarock-render at
# least 2x faster. Usage: bench/render_vs_ansilove.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
tool="$build/tools/lumarock-render/lumarock-render"
corpus="$top/../shared/corpus"
. "$top/bench/bounded.sh"

[ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 1; }
[ -d "$corpus" ] || { echo "skipped: no corpus at $corpus" >&2; exit 0; }
for cmd in ansilove hyperfine python3; do
    command -v "$cmd" >/dev/null || { echo "needs $cmd (scripts/setup installs it)" >&2; exit 1; }
done

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
files=("$corpus"/*.ans)
lumarock="for f in ${files[*]@Q}; do '$tool' \"\$f\" -o '$out/l.png' || exit 1; done"
ansilove="for f in ${files[*]@Q}; do ansilove -q -o '$out/a.png' \"\$f\" >/dev/null || exit 1; done"

bounded 1800 hyperfine --warmup 2 --min-runs 10 --export-json "$out/times.json" \
    -n lumarock-render "$lumarock" -n ansilove "$ansilove"

bounded 60 python3 - "$out/times.json" "${#files[@]}" <<'PY'
import json, sys
runs = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
n = int(sys.argv[2])
l, a = runs["lumarock-render"], runs["ansilove"]
print("%d pictures: lumarock-render %.1f ms, ansilove %.1f ms per picture" % (n, l / n * 1e3, a / n * 1e3))
print("ansilove / lumarock-render: %.2fx (target: at least 2x)" % (a / l))
PY
