#!/usr/bin/env bash
# lumarock-render over the members of archives against the same pictures as files, whole-process
# times measured with hyperfine in one run (the corpus, ../shared/corpus, repeated under new
# names), every picture rendered to a PNG file of its own in an emptied folder:
#   ZIP:    the 10 000 members of one ZIP (-d OUT PACK.ZIP) against the same 10 000 files
#           (-r -d OUT DIR); target: at most 1.5x;
#   tar.gz: the 2000 members of one tar.gz against the same 2000 files plus twice one full
#           decompression of the archive (bsdtar -xOf); target: at most 1x; and the same
#           again beside one busy loop a core (a machine others use), target: at most 1x.
# Usage: bench/render_members.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/bench/render_setup.sh"
needs bsdtar hyperfine python3

work="$(mktemp -d)"
busy=()
stop_busy() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
    busy=()
}
trap 'stop_busy; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP
bounded 300 python3 - "$corpus" "$work" <<'PY'
import glob, os, sys, tarfile, zipfile
corpus, work = sys.argv[1], sys.argv[2]
pictures = [open(f, "rb").read() for f in sorted(glob.glob(os.path.join(corpus, "*.ans")))]
for d in ("zip", "tgz"):
    os.makedirs(os.path.join(work, d))
with zipfile.ZipFile(os.path.join(work, "PACK.ZIP"), "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(10000):
        name = "P%05d.ANS" % i
        with open(os.path.join(work, "zip", name), "wb") as f:
            f.write(pictures[i % len(pictures)])
        z.write(os.path.join(work, "zip", name), name)
with tarfile.open(os.path.join(work, "PACK.TGZ"), "w:gz") as t:
    for i in range(2000):
        name = "P%05d.ANS" % i
        with open(os.path.join(work, "tgz", name), "wb") as f:
            f.write(pictures[i % len(pictures)])
        t.add(os.path.join(work, "tgz", name), arcname=name)
PY

fresh="rm -rf '$work/out' && mkdir '$work/out'"
bounded 1800 hyperfine --warmup 1 --min-runs 5 --prepare "$fresh" --export-json "$work/times.json" \
    -n zip-files "'$tool' -r -d '$work/out' '$work/zip'" \
    -n zip-members "'$tool' -d '$work/out' '$work/PACK.ZIP'" \
    -n tgz-files "'$tool' -r -d '$work/out' '$work/tgz'" \
    -n tgz-members "'$tool' -d '$work/out' '$work/PACK.TGZ'" \
    -n bsdtar "bsdtar -xOf '$work/PACK.TGZ' >/dev/null"

bounded 60 python3 - "$work/times.json" "$(nproc)" <<'PY'
import json, sys
t = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print("%s cores: 10 000 files %.2f s, as ZIP members %.2f s; 2000 files %.2f s, as tar.gz "
      "members %.2f s, one bsdtar -xOf %.3f s" % (sys.argv[2], t["zip-files"], t["zip-members"],
      t["tgz-files"], t["tgz-members"], t["bsdtar"]))
print("ZIP members / files: %.2fx (target: at most 1.5x)" % (t["zip-members"] / t["zip-files"]))
print("tar.gz members / (files + 2 decompressions): %.2fx (target: at most 1x)"
      % (t["tgz-members"] / (t["tgz-files"] + 2 * t["bsdtar"])))
PY

# The same tar.gz figure beside one busy loop a core: the workers and the archive's reader then
# get a share of the cores only, and must not wait on one another for it.
for _ in $(seq "$(nproc)"); do
    bash -c 'while :; do :; done' &
    busy+=("$!")
done
bounded 1800 hyperfine --warmup 1 --min-runs 7 --prepare "$fresh" --export-json "$work/busy.json" \
    -n tgz-files "'$tool' -r -d '$work/out' '$work/tgz'" \
    -n tgz-members "'$tool' -d '$work/out' '$work/PACK.TGZ'" \
    -n bsdtar "bsdtar -xOf '$work/PACK.TGZ' >/dev/null"
stop_busy

bounded 60 python3 - "$work/busy.json" "$(nproc)" <<'PY'
import json, sys
t = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print("beside %s busy loops: 2000 files %.2f s, as tar.gz members %.2f s, one bsdtar -xOf %.3f s"
      % (sys.argv[2], t["tgz-files"], t["tgz-members"], t["bsdtar"]))
print("tar.gz members / (files + 2 decompressions), busy: %.2fx (target: at most 1x)"
      % (t["tgz-members"] / (t["tgz-files"] + 2 * t["bsdtar"])))
PY
