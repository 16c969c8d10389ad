# Sourced by the benchmarks of lumarock-render once they have set `top`: the build directory
# (their first argument, default build), the tool in it, the corpus (../shared/corpus; without
# it the benchmark is skipped), `bounded`, and `needs CMD...`, which ends the script when a
# program it runs is missing.
build="${1:-$top/build}"
tool="$build/lumarock-render"
corpus="$top/../shared/corpus"
. "$top/bench/bounded.sh"

[ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 1; }
[ -d "$corpus" ] || { echo "skipped: no corpus at $corpus" >&2; exit 0; }
needs() {
    for cmd in "$@"; do
        command -v "$cmd" >/dev/null || { echo "needs $cmd (scripts/setup installs it)" >&2; exit 1; }
    done
}
