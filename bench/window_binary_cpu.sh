#!/usr/bin/env bash
# CPU used by the real lumarock binary in its window, under a private Xvfb: idle in the list,
# idle in the viewer, and while held arrow keys scroll the tall demo picture. Measured from
# /proc/<pid>/task/*/schedstat (the time all its threads ran), with the X server's beside it, and
# the binary's wake-ups (the voluntary context switches of all its threads) a second.
# Usage: bench/window_binary_cpu.sh [build-dir]   (default: build)
# Under Xvfb the only OpenGL is Mesa's software llvmpipe: the window sees that the server offers
# no direct rendering and draws with SDL's own software renderer, never loading GL (which held a
# llvmpipe thread for each core and some 70 MB). The second run forces that renderer by SDL's
# own settings. The memory and threads the binary holds in the list are printed for each.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
binary="$build/lumarock"
seconds=5
. "$here/bench/bounded.sh"

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed; nothing measured"; exit 0; }
done
[ -x "$binary" ] || { echo "no $binary; build first"; exit 1; }

tmp="$(mktemp -d)"
xvfb_pid="" app_pid=""
cleanup() {
    trap - EXIT INT TERM HUP PIPE
    for pid in $app_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
# The server and the binary go however the script ends (also when its output is cut short).
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE

# The server picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$tmp/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start; nothing measured"; exit 0; }
export DISPLAY=":$(head -n1 "$tmp/display")"

mkdir "$tmp/ART"
cp "$here"/demo/*.ANS "$tmp/ART/"
window=""
key() { bounded 10 xdotool "$1" --window "$window" "${@:2}"; }

tck="$(getconf CLK_TCK)"
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# Nanoseconds the binary's threads have run (their schedstat: finer than the clock ticks).
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d\n", n }'; }
wakes() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
# Ticks of the binary's threads, summed by thread name (Mesa's llvmpipe workers as one): the
# main thread runs the Machine and the program, the other "lumarock" thread is the window's.
thread_ticks() {
    for t in /proc/"$app_pid"/task/*; do
        local name
        name="$(sed 's/-*[0-9]*$//' "$t/comm" | tr ' ' _)"
        [ "$name" = lumarock ] && name="lumarock(display)"
        [ "${t##*/}" = "$app_pid" ] && name="machine(main)"
        printf '%s %s\n' "$name" \
            "$(sed 's/^.*) //' "$t/stat" | awk '{ print $12 + $13 }')"
    done 2>/dev/null | awk '{ n[$1] += $2 } END { for (k in n) print k, n[k] }' | sort
}
# Runs "$2..." (or sleeps) for $seconds and prints the CPU both processes used meanwhile.
measure() {
    local what="$1" target="$2"
    shift 2
    local a0 x0 t0 a1 x1 t1 th0 th1 w0 w1
    th0="$(thread_ticks)"
    w0="$(wakes "$app_pid")"
    a0="$(run_ns "$app_pid")" x0="$(ticks "$xvfb_pid")" t0="$(date +%s.%N)"
    if [ $# -gt 0 ]; then "$@"; else sleep "$seconds"; fi
    a1="$(run_ns "$app_pid")" x1="$(ticks "$xvfb_pid")" t1="$(date +%s.%N)"
    w1="$(wakes "$app_pid")"
    th1="$(thread_ticks)"
    awk -v w="$what" -v tg="$target" -v a="$((a1 - a0))" -v x="$((x1 - x0))" -v t0="$t0" \
        -v t1="$t1" -v hz="$tck" -v k="$((w1 - w0))" 'BEGIN {
        s = t1 - t0
        printf "%-36s %6.2f%% of a core (target under %s), %6.1f wake-ups a second, X server %5.2f%%\n",
               w, 100 * a / 1e9 / s, tg, k / s, 100 * x / hz / s }'
    # The threads' shares, where they used any.
    join -a2 -e0 -o 0,1.2,2.2 <(echo "$th0") <(echo "$th1") |
        awk -v hz="$tck" -v t0="$t0" -v t1="$t1" '$3 > $2 {
            printf "    thread %-27s %6.2f%%\n", $1, 100 * ($3 - $2) / hz / (t1 - t0) }'
}

scroll() {
    key keydown Down
    sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
    key keyup Down
    key keydown Up
    sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
    key keyup Up
}

# Starts the binary with the given environment, measures the three cases and ends it.
run_cases() {
    echo "$1"
    shift
    (cd "$tmp/ART" && exec env "$@" "$binary" >"$tmp/log" 2>&1) &
    app_pid=$!
    window=""
    for _ in $(seq 150); do
        bounded 5 xdotool search --class '^lumarock$' >"$tmp/search" || true
        window="$(head -n1 "$tmp/search")"
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "no window:"; cat "$tmp/log"; exit 1; }
    bounded 10 xdotool windowfocus --sync "$window"
    sleep 2 # the list shown and described
    awk '/^(VmRSS|Threads):/ { v[$1] = $2 " " $3 } END {
        printf "%-36s %s resident, %s threads (target: no thread or library that draws nothing)\n",
               "held in the list", v["VmRSS:"], v["Threads:"] }' "/proc/$app_pid/status"
    measure "idle in the list" "0.3%; waking at most 10 a second"
    key key End # the tall picture is the last entry
    sleep 0.3
    key key Return
    sleep 1.5
    measure "idle in the viewer (TALL.ANS)" "0.3%; waking at most 10 a second"
    measure "scrolling (Down held, then Up held)" "10%" scroll
    sleep 1
    key key Escape
    sleep 0.5
    key key Escape
    # The end, within ten seconds; the binary is killed otherwise.
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "timed out: $binary did not end after Escape"
        exit 1
    fi
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    echo "exit code $status"
}

echo "lumarock in a window under Xvfb ($DISPLAY), ${seconds} s a case"
run_cases "the renderer the window chooses (no GPU here: SDL's software renderer):"
# The same with SDL's software renderer asked for from the start, with no GL ever made.
run_cases "SDL's software renderer, no GL (SDL_RENDER_DRIVER=software):" \
    SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
