#!/usr/bin/env bash
# Side by side with the zint tool, on this machine, in one run: the same
# 10,000 values made into files by `halvex-barcode batch` and `zint --batch`
# in every output format, one `render` against one `zint` call, and the
# batches' PNG against the file system's own floor (the same number of files
# of the same size made atomically, O_TMPFILE + linkat, on as many threads
# as the batch uses; for BMP and SVG the floor is shown beside the time
# the goal against zint asks for).  Prints one table of ratios, each
# against its goal.
#
# Fair terms: the same bars on both sides, 2 pixels a module (zint's
# default scale), the value printed under them, a fresh folder each run.
# Code 128 is set B on both sides (zint -b 60; zint's own choice for digits
# would be the shorter set C).  EAN-13 values carry their check digits.
# Ten pictures of every row and program are read back with zbarimg (an SVG
# drawn by Qt's SVG renderer first) and must scan as their values.
#
# Batches: RUNS rounds, each timing ours, zint's (and the floor) in turn, so
# that a busy moment falls on all alike; the median wall time of each.  The
# single call: 10 x RUNS rounds the same way.  The load average is printed
# before and after: on a busy machine the figures are noisy.
#
# And the window: its start until it is on a virtual display, against a
# minimal Qt window's.
#
# Usage: bench/vs_zint.sh [RUNS]      (default 7)
# Needs: zint, zbarimg (zbar-tools), Xvfb, xev (x11-utils); builds
# halvex-barcode, HalvexBarcode and the helpers in Release into build-bench/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-7}"
build="$here/build-bench"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVEX_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target halvex-barcode HalvexBarcode vs_zint_floor vs_zint_spawn vs_zint_rasterize vs_zint_empty \
    vs_zint_window >/dev/null
halvex="$build/cli/halvex-barcode"
for tool in zint zbarimg Xvfb xev; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (see deps/debian-packages.txt)" >&2; exit 1; }
done
jobs=$(nproc)

# The work folder is beside the build, away from /tmp, where other programs'
# short-lived files come and go (see `fresh` below).
work="$(mktemp -d "$build/vs_zint.XXXXXX")"
trap 'rm -rf "$work"' EXIT  # some hundred thousand files: it takes a while
seq 10000000 10009999 > "$work/code128.txt"
# 400638100000 + i with its EAN-13 check digit (ISO/IEC 15420).
awk 'BEGIN { for (i = 0; i < 10000; i++) { v = sprintf("%012.0f", 400638100000 + i); s = 0
             for (k = 1; k <= 12; k++) s += substr(v, k, 1) * ((k % 2) ? 1 : 3)
             print v (10 - s % 10) % 10 } }' > "$work/ean13.txt"
count=10000

failures=0
fail() { echo "vs_zint: $*" >&2; failures=$((failures + 1)); }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Every batch writes into a folder of its own, and nothing is deleted
# before the end: ext4 makes new files slowly for half a minute after many
# were deleted (it passes over their inodes), which would fall on whoever
# runs next.  `fresh` makes the next folder and names it in $out.
serial=0
fresh() { serial=$((serial + 1)); out="$work/out$serial"; mkdir "$out"; }

# One timed batch into the folder $out: prints its wall seconds and its
# CPU seconds (user + system), from bash's own `time`.
timed() {
    local TIMEFORMAT='%R %U %S' times
    times=$({ time "$@" >/dev/null 2>"$work/err.txt"; } 2>&1) || { cat "$work/err.txt" >&2; exit 1; }
    awk '{ printf "%.3f %.3f", $1, $2 + $3 }' <<<"$times"
}

# Checks the folder $out: COUNT files, and every 1000th scans as
# its value.  Usage: check WHO EXT VALUES NAME_OF_ROW(sed expression)
check() {
    local who="$1" ext="$2" values="$3" made n value file read
    made=$(find "$out" -type f | wc -l)
    [ "$made" -eq "$count" ] || fail "$who made $made files, not $count"
    for n in 1 1001 2001 3001 4001 5001 6001 7001 8001 9001; do
        value=$(sed -n "${n}p" "$values")
        file="$out/$(printf '%05d' "$n").$ext"
        if [ "$ext" = svg ]; then
            "$build/bench/vs_zint_rasterize" "$file" "$work/svg.png" 2>/dev/null || { fail "$who: $file"; continue; }
            file="$work/svg.png"
        fi
        read="$(zbarimg --quiet --raw "$file" 2>/dev/null || true)"
        [ "$read" = "$value" ] || fail "$who: $file scans as '$read', not $value"
    done
}

# Average bytes of the files in $out.
averageBytes() { find "$out" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", s / NR }'; }

rows=()
# row LABEL OURS THEIRS RATIO GOAL MET
row() { rows+=("$(printf '| %-38s | %9s | %9s | %7s | %-24s | %-3s |' "$@")"); }
met() { awk -v r="$1" -v g="$2" -v dir="$3" 'BEGIN { print ((dir == "min" && r >= g) || (dir == "max" && r <= g)) ? "yes" : "NO" }'; }

# compareBatch LABEL EXT VALUES ZINT_TYPE GOAL FLOOR(yes/no) -- OUR OPTIONS...
compareBatch() {
    local label="$1" ext="$2" values="$3" zintType="$4" goal="$5" floor="$6"
    shift 7
    local ours=() theirs=() floors=() oursCpu=() theirsCpu=() bytes=0 t c
    for ((i = 1; i <= runs; i++)); do
        fresh
        read -r t c <<<"$(timed "$halvex" batch -i "$values" -o "$out/{n:05}.$ext" --modul 2 "$@")"
        ours+=("$t") oursCpu+=("$c")
        if ((i == 1)); then
            check "halvex-barcode $label" "$ext" "$values"
            bytes=$(averageBytes)
        fi
        fresh
        read -r t c <<<"$(timed zint --batch -b "$zintType" -i "$values" -o "$out/~~~~~.$ext")"
        theirs+=("$t") theirsCpu+=("$c")
        ((i == 1)) && check "zint $label" "$ext" "$values"
        if [ "$floor" != no ]; then
            fresh
            floors+=("$("$build/bench/vs_zint_floor" "$out" "$count" "$bytes" "$jobs")")
        fi
    done
    local mo mt ratio co ct
    mo=$(printf '%s\n' "${ours[@]}" | median)
    mt=$(printf '%s\n' "${theirs[@]}" | median)
    ratio=$(awk -v o="$mo" -v t="$mt" 'BEGIN { printf "%.2f", t / o }')
    row "batch $label" "${mo} s" "${mt} s" "${ratio}x" "at least ${goal}x faster" "$(met "$ratio" "$goal" min)"
    co=$(printf '%s\n' "${oursCpu[@]}" | median)
    ct=$(printf '%s\n' "${theirsCpu[@]}" | median)
    local cpuRatio
    cpuRatio=$(awk -v o="$co" -v t="$ct" 'BEGIN { printf "%.2f", t / o }')
    # Less CPU time than zint's: ahead on one core too, not only on two.
    row "  its CPU time (user + system)" "${co} s" "${ct} s" "${cpuRatio}x" "less than zint's" \
        "$(met "$cpuRatio" 1.0001 min)"
    local mf over
    if [ "$floor" = yes ]; then
        mf=$(printf '%s\n' "${floors[@]}" | median)
        over=$(awk -v o="$mo" -v f="$mf" 'BEGIN { printf "%.2f", o / f }')
        row "  vs the file floor ($bytes B a file)" "${mo} s" "${mf} s" "${over}x" "at most 1.3x the floor" \
            "$(met "$over" 1.3 max)"
    elif [ "$floor" = shown ]; then
        # No floor goal for this format, but the floor says how fast the
        # goal against zint asks ours to be: faster than the floor itself?
        mf=$(printf '%s\n' "${floors[@]}" | median)
        row "  the file floor ($bytes B a file)" "${mf} s" "-" "-" \
            "$(awk -v t="$mt" -v g="$goal" 'BEGIN { printf "%gx zint is %.3f s", g, t / g }')" ""
    fi
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
loadBefore=$(load)

compareBatch "Code 128 PNG" png "$work/code128.txt" 60 4 yes -- -t Code128B
compareBatch "EAN-13 PNG, quiet zone" png "$work/ean13.txt" 13 4 yes -- -t EAN13 --quiet-zone
compareBatch "Code 128 BMP" bmp "$work/code128.txt" 60 3 shown -- -t Code128B
compareBatch "Code 128 SVG" svg "$work/code128.txt" 60 3 shown -- -t Code128B

# The single call: one Code 128 picture to PNG, as a script's loop makes it
# (after the first call its face is found in the user's cache, as it is
# for anyone who has made a picture before).
spawned=$("$build/bench/vs_zint_spawn" $((runs * 10)) \
    "$halvex" render -t Code128B -v 10000123 --modul 2 -o "$work/one.png" --- \
    zint -b 60 -d 10000123 -o "$work/zint-one.png" --- \
    "$build/bench/vs_zint_empty")
read -r oursWall oursCpu theirsWall theirsCpu emptyWall emptyCpu <<<"$(echo $spawned)"
for f in one.png zint-one.png; do
    read="$(zbarimg --quiet --raw "$work/$f" 2>/dev/null || true)"
    [ "$read" = 10000123 ] || fail "$f scans as '$read', not 10000123"
done
single=$(awk -v o="$oursWall" -v t="$theirsWall" 'BEGIN { printf "%.2f", o / t }')
row "one render, Code 128 PNG" "$(awk -v s="$oursWall" 'BEGIN { printf "%.1f ms", s * 1000 }')" \
    "$(awk -v s="$theirsWall" 'BEGIN { printf "%.1f ms", s * 1000 }')" "${single}x" "at most 2x zint's time" \
    "$(met "$single" 2 max)"
row "  its CPU time (user + system)" "$(awk -v s="$oursCpu" 'BEGIN { printf "%.1f ms", s * 1000 }')" \
    "$(awk -v s="$theirsCpu" 'BEGIN { printf "%.1f ms", s * 1000 }')" \
    "$(awk -v o="$oursCpu" -v t="$theirsCpu" 'BEGIN { printf "%.2fx", o / t }')" "(for reference)" ""
# The least a C++ program that draws text as ours does takes: it loads the
# same runtime and text libraries and does nothing.
row "  an empty program with our text libraries" "$(awk -v s="$emptyWall" 'BEGIN { printf "%.1f ms", s * 1000 }')" \
    "$(awk -v s="$theirsWall" 'BEGIN { printf "%.1f ms", s * 1000 }')" \
    "$(awk -v o="$emptyWall" -v t="$theirsWall" 'BEGIN { printf "%.2fx", o / t }')" "(for reference)" ""

# A sheet run to PDF: 1,000 and 10,000 labels of different values, its
# time and peak memory (no peer figure yet); memory is to stay flat in the
# number of labels, so the two runs' peaks are compared.
sheetRun() {
    local labels="$1"
    head -n "$labels" "$work/code128.txt" > "$work/sheet-values.txt"
    /usr/bin/time -o "$work/sheet-time.txt" -f '%e %M' "$halvex" sheet -t Code128B -i "$work/sheet-values.txt" \
        --template L7160 --printer-dpi 300 -o "$work/sheet-$labels.pdf" >/dev/null 2>"$work/err.txt" ||
        { cat "$work/err.txt" >&2; exit 1; }
    tail -n 1 "$work/sheet-time.txt"
}
read -r sheetSmallTime sheetSmallKb <<<"$(sheetRun 1000)"
read -r sheetTime sheetKb <<<"$(sheetRun 10000)"
pdftoppm -f 1 -l 1 -r 300 -png "$work/sheet-10000.pdf" "$work/sheet-page" >/dev/null 2>&1 || fail "sheet PDF does not render"
sheetRead=$(zbarimg --quiet --raw "$work"/sheet-page*.png 2>/dev/null | sort -n | head -n 1 || true)
[ "$sheetRead" = "$(head -n 1 "$work/code128.txt")" ] || fail "the sheet's first label scans as '$sheetRead'"
row "sheet of 10,000 labels to PDF (L7160)" "${sheetTime} s" "-" "-" "(time, no peer figure)" ""
row "  its peak memory; 1,000 labels" "$((sheetKb / 1024)) MB" "$((sheetSmallKb / 1024)) MB" \
    "$(awk -v a="$sheetKb" -v b="$sheetSmallKb" 'BEGIN { printf "%.2fx", a / b }')" "flat in the labels (<1.5x)" \
    "$(met "$(awk -v a="$sheetKb" -v b="$sheetSmallKb" 'BEGIN { printf "%.2f", a / b }')" 1.5 max)"

# The command-line tool needs no Qt: none of its libraries is one.
qtLibraries=$(ldd "$halvex" | grep -ci 'libQt' || true)
row "ldd halvex-barcode: Qt libraries" "$qtLibraries" "-" "-" "none" "$( ((qtLibraries == 0)) && echo yes || echo NO)"

# The window: from its start until it is on a virtual display, against the
# least a Qt program with a window does (bench/window_start.sh).
read -r windowOurs windowMinimal <<<"$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY \
    bash "$here/tests/e2e/with_xvfb.sh" bash "$here/bench/window_start.sh" $((runs * 3)) \
    "$build/app/HalvexBarcode" "$build/bench/vs_zint_window" | tr '\n' ' ')"
row "window start, until on screen (Xvfb)" "${windowOurs} ms" "${windowMinimal} ms" \
    "$(awk -v o="$windowOurs" -v m="$windowMinimal" 'BEGIN { printf "%.2fx", o / m }')" "under 60 ms" \
    "$(met "$windowOurs" 60 max)"

echo "$count values a batch, $runs runs each (the single call $((runs * 10))), medians; $(nproc) cores," \
     "$jobs jobs; $(uname -m), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "load average before: $loadBefore, after: $(load)"
echo "ratio: for a batch, zint's time over ours (how many times faster ours is); for the floor and the" \
     "single call, ours over the other's (how many times as long ours takes); for the window, ours over a" \
     "minimal Qt window's (in the zint column), the goal on ours alone"
printf '| %-38s | %9s | %9s | %7s | %-24s | %-3s |\n' "work" "ours" "zint" "ratio" "goal" "met"
printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..40})" "-----------" "-----------" "---------" \
    "$(printf -- '-%.0s' {1..26})" "-----"
printf '%s\n' "${rows[@]}"
if ((failures > 0)); then
    echo "$failures pictures or batches failed their check (above)" >&2
    exit 1
fi
echo "every batch made $count files; the sampled pictures of every row scan as their values"
