#!/usr/bin/env bash
# lumarock-render's animations of the corpus against its still PNG images, in one run, one
# worker: each kind the best of three whole calls over every picture (-d OUT), and the bytes all
# its files take, reported beside the still PNG's: the playback at 115200 baud as APNG and GIF
# (--extended --baud 115200), and the blink loop as APNG and GIF.
# Usage: bench/exports_vs_png.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/bench/render_setup.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP
pictures=("$corpus"/*.ans)

# Milliseconds of the best of three calls, and the bytes of what the last one wrote.
measure() {
    local best=0 bytes=0
    for _ in 1 2 3; do
        rm -rf "$work/out"
        local t0 t1
        t0=$(date +%s%N)
        bounded 600 "$tool" -j 1 -d "$work/out" "$@" "${pictures[@]}" >/dev/null 2>&1 || true
        t1=$(date +%s%N)
        local ms=$(((t1 - t0) / 1000000))
        if [ "$best" -eq 0 ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    bytes=$(du -sb "$work/out" | cut -f1)
    echo "$best $bytes"
}

read -r png_ms png_bytes < <(measure)
printf '%-34s %8s %12s %10s %10s\n' kind ms bytes "x time" "x bytes"
printf '%-34s %8d %12d %10s %10s\n' "still PNG" "$png_ms" "$png_bytes" 1 1
for kind in "--to apng" "--to gif" "--extended --baud 115200 --to apng" \
            "--extended --baud 115200 --to gif"; do
    # shellcheck disable=SC2086
    read -r ms bytes < <(measure $kind)
    printf '%-34s %8d %12d %10.1f %10.1f\n' "$kind" "$ms" "$bytes" \
        "$(awk -v a="$ms" -v b="$png_ms" 'BEGIN { print a / (b > 0 ? b : 1) }')" \
        "$(awk -v a="$bytes" -v b="$png_bytes" 'BEGIN { print a / b }')"
done
