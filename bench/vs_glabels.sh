#!/usr/bin/env bash
# A label design merged over many records, side by side with glabels' batch
# tool on the same design, on this machine, in one run: the example product
# label (a name, a price and a unit as text, an EAN-13 and a logo) on Avery
# L7160 over RECORDS records (default 10,000), against
# - `sheet` with one EAN-13 a label over the same values, today's sheet
#   (the goal: the design within 3x of its time);
# - the same design and data at a tenth of the records (memory flat: the
#   goal is under 1.5x for ten times the labels);
# - `glabels-3-batch` with the same objects in its own document.
# Each PDF's first page must show 21 EAN-13 symbols that zbarimg reads as
# the first 21 values.
#
# Usage: bench/vs_glabels.sh [RECORDS]
# Needs: glabels (glabels-3-batch), zbarimg (zbar-tools), pdftoppm
# (poppler-utils), GNU time; builds halvex-barcode in Release into
# build-bench/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
records="${1:-10000}"
build="$here/build-bench"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVEX_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target halvex-barcode >/dev/null
halvex="$build/cli/halvex-barcode"
for tool in glabels-3-batch zbarimg pdftoppm /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (apt install glabels zbar-tools poppler-utils time)" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# RECORDS products: 400638100000 + i with its EAN-13 check digit.
awk -v n="$records" 'BEGIN {
    print "name,price,ean,unit,quantity"
    for (i = 0; i < n; i++) {
        v = sprintf("%012.0f", 400638100000 + i); s = 0
        for (k = 1; k <= 12; k++) s += substr(v, k, 1) * ((k % 2) ? 1 : 3)
        printf "Product number %d of the range,%.2f,%s%d,piece,1\n", i + 1, (i % 900) / 100 + 1, v, (10 - s % 10) % 10
    } }' > "$work/products.csv"
head -n $((records / 10 + 1)) "$work/products.csv" > "$work/tenth.csv"
tail -n +2 "$work/products.csv" | cut -d, -f3 > "$work/values.txt"
cp "$here/examples/product-label.xml" "$here/examples/logo.png" "$work/"

# The same objects in a glabels document (its third format: an affine
# matrix on each object; merge fields as <Field/> in text and field= on a
# barcode; lengths in points).
cat > "$work/products.glabels" <<GLABELS
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Avery" part="L7160" size="A4" description="Mailing labels">
    <Label-rectangle id="0" width="181.4pt" height="108pt" round="5pt" x_waste="0pt" y_waste="0pt">
      <Layout nx="3" ny="7" x0="21.2pt" y0="43.9pt" dx="187.2pt" dy="108pt"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text a0="1" a1="0" a2="0" a3="1" a4="0" a5="0" x="2.5mm" y="2mm" w="42mm" h="10mm"
                 justify="Left" valign="Top" auto_shrink="False">
      <Span color="0x000000ff" font_family="Liberation Sans" font_size="9" font_weight="Bold"
            font_italic="False" line_spacing="1"><Field name="name"/></Span>
    </Object-text>
    <Object-image a0="1" a1="0" a2="0" a3="1" a4="0" a5="0" x="46mm" y="2mm" w="15.5mm" h="10mm"
                  src="$work/logo.png"/>
    <Object-line a0="1" a1="0" a2="0" a3="1" a4="0" a5="0" x="2.5mm" y="13.15mm" dx="59mm" dy="0mm"
                 line_width="0.3mm" line_color="0x000000ff"/>
    <Object-barcode a0="1" a1="0" a2="0" a3="1" a4="0" a5="0" x="1.5mm" y="15mm" w="40.5mm" h="22.5mm"
                    backend="gnu-barcode" style="EAN-13" text="True" checksum="True" color="0x000000ff"
                    field="ean"/>
    <Object-text a0="1" a1="0" a2="0" a3="1" a4="0" a5="0" x="42.5mm" y="18mm" w="19mm" h="8mm"
                 justify="Right" valign="Top" auto_shrink="True">
      <Span color="0x000000ff" font_family="Liberation Sans" font_size="15" font_weight="Bold"
            font_italic="False" line_spacing="1">€ <Field name="price"/></Span>
    </Object-text>
    <Object-text a0="1" a1="0" a2="0" a3="1" a4="0" a5="0" x="42.5mm" y="26.5mm" w="19mm" h="5mm"
                 justify="Right" valign="Top" auto_shrink="False">
      <Span color="0x000000ff" font_family="Liberation Sans" font_size="7" font_weight="Regular"
            font_italic="False" line_spacing="1">per <Field name="unit"/></Span>
    </Object-text>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="$work/products.csv"/>
</Glabels-document>
GLABELS

failures=0
fail() { echo "vs_glabels: $*" >&2; failures=$((failures + 1)); }

# timed NAME COMMAND...: wall seconds and peak memory (kB) into $NAME_s, $NAME_kb.
timed() {
    local name="$1"; shift
    /usr/bin/time -o "$work/time.txt" -f '%e %M' "$@" >/dev/null 2>"$work/err.txt" ||
        { cat "$work/err.txt" >&2; exit 1; }
    read -r s kb < <(tail -n 1 "$work/time.txt")
    printf -v "${name}_s" '%s' "$s"
    printf -v "${name}_kb" '%s' "$kb"
}

# The first page scans as the first 21 values.
checkFirstPage() {
    local who="$1" pdf="$2" read expected
    pdftoppm -r 300 -gray -f 1 -l 1 -singlefile "$pdf" "$work/page" >/dev/null 2>&1 || { fail "$who: no page"; return; }
    read="$(zbarimg --quiet --raw "$work/page.pgm" 2>/dev/null | sort | tr '\n' ' ')"
    expected="$(head -n 21 "$work/values.txt" | sort | tr '\n' ' ')"
    [ "$read" = "$expected" ] || fail "$who: the first page reads '$read', not '$expected'"
}

cd "$work"
timed design "$halvex" sheet --design product-label.xml -i products.csv --template L7160 --printer-dpi 300 -o design.pdf
checkFirstPage "the design" design.pdf
timed tenth "$halvex" sheet --design product-label.xml -i tenth.csv --template L7160 --printer-dpi 300 -o tenth.pdf
timed plain "$halvex" sheet -t EAN13 -i values.txt --template L7160 --printer-dpi 300 -o plain.pdf
checkFirstPage "today's sheet" plain.pdf
timed glabels glabels-3-batch -o glabels.pdf products.glabels
checkFirstPage "glabels" glabels.pdf

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
met() { awk -v a="$1" -v b="$2" -v g="$3" 'BEGIN { print (a / b <= g) ? "yes" : "NO" }'; }
echo "$records records of the example product label on L7160 at 300 dpi; $(nproc) cores;" \
     "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
printf '| %-44s | %9s | %9s | %7s | %-26s | %-3s |\n' "work" "ours" "other" "ratio" "goal" "met"
printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..46})" "-----------" "-----------" "---------" \
    "$(printf -- '-%.0s' {1..28})" "-----"
printf '| %-44s | %9s | %9s | %7s | %-26s | %-3s |\n' \
    "design vs today's sheet (EAN-13 alone): time" "$design_s s" "$plain_s s" "$(ratio "$design_s" "$plain_s")" \
    "at most 3x" "$(met "$design_s" "$plain_s" 3)"
printf '| %-44s | %9s | %9s | %7s | %-26s | %-3s |\n' \
    "  peak memory, and at a tenth of the records" "$((design_kb / 1024)) MB" "$((tenth_kb / 1024)) MB" \
    "$(ratio "$design_kb" "$tenth_kb")" "flat (under 1.5x)" "$(met "$design_kb" "$tenth_kb" 1.5)"
printf '| %-44s | %9s | %9s | %7s | %-26s | %-3s |\n' \
    "design vs glabels-3-batch: time" "$design_s s" "$glabels_s s" "$(ratio "$glabels_s" "$design_s")" \
    "(glabels' over ours)" ""
printf '| %-44s | %9s | %9s | %7s | %-26s | %-3s |\n' \
    "  peak memory" "$((design_kb / 1024)) MB" "$((glabels_kb / 1024)) MB" "$(ratio "$glabels_kb" "$design_kb")" \
    "(glabels' over ours)" ""
if ((failures > 0)); then
    echo "$failures checks failed (above)" >&2
    exit 1
fi
echo "the first page of every PDF scans as the first 21 values"
