#!/usr/bin/env bash
# The page's figures (bench/web_page.py): builds it with scripts/web, then measures it in
# headless Chromium with Debian's python3 (which has python3-websocket).
# Usage: bench/web_page.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/bench/bounded.sh"
bash "$here/scripts/web" >/dev/null
python=/usr/bin/python3
[ -x "$python" ] || python=python3
bounded 300 "$python" "$here/bench/web_page.py" "$here/build-web" "$here/../shared/corpus"
