#!/usr/bin/env bash
# The peak memory (RSS) of `halvex-barcode batch` over the largest pictures
# a row may make (about 16 million pixels each), for several --jobs: it
# should stay about the same however many threads draw, since rows of large
# pictures wait for one another's memory.  Prints one line a format and
# thread count: seconds and peak megabytes.
#
# Usage: bench/batch_memory.sh [ROWS]      (default 24 rows)
# Needs: GNU time (/usr/bin/time); builds halvex-barcode in Release into
# build-bench/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
rows="${1:-24}"
build="$here/build-bench"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVEX_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target halvex-barcode >/dev/null
halvex="$build/cli/halvex-barcode"
[ -x /usr/bin/time ] || { echo "GNU time is not installed (Debian package time)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for _ in $(seq "$rows"); do echo 1; done > "$work/values.txt"

# Code 128 "1" at 25 pixels a module and 5100 mm: 1150 x 14433 pixels.
printf '%-6s %6s %9s %9s\n' format jobs seconds "peak MB"
for format in png bmp jpg; do
    for jobs in 1 4 16 64 256; do
        rm -rf "$work/out"
        /usr/bin/time -f "%e %M" -o "$work/time.txt" "$halvex" batch -t Code128B -i "$work/values.txt" \
            -o "$work/out/{n}.$format" --modul 25 --height-mm 5100 --no-text --jobs "$jobs" >/dev/null
        read -r seconds peak < "$work/time.txt"
        printf '%-6s %6d %9s %9d\n' "$format" "$jobs" "$seconds" $((peak / 1024))
    done
done
