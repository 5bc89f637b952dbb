#!/usr/bin/env bash
# Times programs from their start until their window is on the screen (the
# X server maps it), on the virtual display bench/vs_zint.sh gives it: RUNS
# rounds, each starting every program once in turn in a fresh empty folder,
# and ended once its window is there.  The moment of the map is taken from
# the X server's own notice, read by xev as it comes, not by polling.
# Prints, a line a program, the median milliseconds.
# Usage: window_start.sh RUNS PROGRAM...
set -euo pipefail
runs="$1"
shift
work="$(mktemp -d)"
trap 'kill "$watcher" 2>/dev/null || true; rm -rf "$work"' EXIT

# Every window mapped on the display, with the time it was (microseconds).
stdbuf -oL xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
    [[ "$line" == MapNotify* ]] && echo "${EPOCHREALTIME/./}"
done >"$work/maps" &
watcher=$!
sleep 0.5  # xev listening

# Microseconds from the start of one program to its window's map.
timeOne() {
    local program="$1" run="$work/run" start pid mapped=""
    rm -rf "$run" && mkdir -p "$run/bin" "$run/cwd"
    cp "$program" "$run/bin/"  # a language file of its own, beside it
    cd "$run/cwd"
    local before
    before=$(wc -l <"$work/maps")
    start="${EPOCHREALTIME/./}"
    "$run/bin/$(basename "$program")" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1000); do
        mapped="$(sed -n "$((before + 1))p" "$work/maps")"
        [[ -n "$mapped" ]] && break
        kill -0 "$pid" 2>/dev/null || { echo "$program ended before its window came" >&2; exit 1; }
        sleep 0.01
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    cd "$work"
    [[ -n "$mapped" ]] || { echo "$program showed no window in 10 s" >&2; exit 1; }
    echo $((mapped - start))
}

for ((i = 1; i <= runs; i++)); do
    for program in "$@"; do
        took=$(timeOne "$program")
        echo "$program $took"
    done
done >"$work/times"
for program in "$@"; do
    grep -F "$program " "$work/times" | awk '{ print $2 }' | sort -n |
        awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f\n", m / 1000 }'
done
