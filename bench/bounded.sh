# Sourced by the benchmark scripts: `bounded SECONDS COMMAND...` runs an external command with a
# deadline (killed a few seconds after it if it ignores the first signal); a timeout is reported
# as "timed out: COMMAND" and ends the script with 1, any other status is returned.
bounded() {
    local seconds="$1" status=0
    shift
    timeout --kill-after=5 "$seconds" "$@" || status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "timed out: $*" >&2
        exit 1
    fi
    return "$status"
}
