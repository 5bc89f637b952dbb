#!/usr/bin/env bash
# Starts HalvexBarcode under Xvfb and opens each of its windows with the
# keyboard: the main window, the Save As dialog, the print preview window
# (whose caption a language file beside the program translates) and the
# About window.  The window manager must see each title as the caption
# itself, with nothing appended.
# Usage: window_titles.sh <HalvexBarcode>
set -euo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"

if [[ -z "${HALVEX_E2E_INSIDE:-}" ]]; then
    unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
    export HALVEX_E2E_INSIDE=1
    exec bash "$here/with_xvfb.sh" bash "$here/window_titles.sh" "$@"
fi

work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/run"
cp "$program" "$work/bin/HalvexBarcode"
printf '[PrintPreviewForm]\nCaption=Druckvorschau\n' >"$work/bin/HalvexBarcode.INI"
cd "$work/run"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$work/bin/HalvexBarcode" >"$work/stdout" 2>"$work/stderr" &
pid=$!

# The window whose title is exactly $1, waiting up to 20 s.  Both title
# properties are read: _NET_WM_NAME (what a window manager shows) and
# WM_NAME.
window_titled() {
    local title="$1" id=""
    for _ in $(seq 100); do
        id="$(xdotool search --all --onlyvisible --pid "$pid" --name . 2>/dev/null |
            while read -r w; do
                [[ "$(xprop -id "$w" _NET_WM_NAME)" == "_NET_WM_NAME(UTF8_STRING) = \"$title\"" ]] &&
                    [[ "$(xprop -id "$w" WM_NAME)" == "WM_NAME("*") = \"$title\"" ]] && echo "$w"
            done | head -n1)"
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}
gone() {  # waits up to 10 s for a window to leave the screen
    for _ in $(seq 100); do
        xdotool search --all --onlyvisible --pid "$pid" --name . 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    return 1
}
shown_titles() {
    xdotool search --all --onlyvisible --pid "$pid" --name . 2>/dev/null | while read -r w; do
        xprop -id "$w" _NET_WM_NAME
    done | tr '\n' ' '
}
press() {  # focuses a window and types keys into it
    xdotool windowfocus --sync "$1"
    sleep 0.3
    xdotool key --clearmodifiers "$2"
}

main="$(window_titled 'Halvex Rarovuv Uvizo')" || fail "main window: $(shown_titles) $(cat "$work/stderr")"

press "$main" alt+s   # &Save To File
dialog="$(window_titled 'Save As')" || fail "save dialog: $(shown_titles)"
press "$dialog" Escape
gone "$dialog" || fail "the save dialog did not close"

press "$main" alt+p   # &Print
preview="$(window_titled 'Druckvorschau')" || fail "translated print preview caption: $(shown_titles)"
press "$preview" alt+c   # &Close
gone "$preview" || fail "the print preview window did not close"

press "$main" alt+e   # &Exit
about="$(window_titled 'About')" || fail "About window: $(shown_titles)"
press "$about" alt+c

for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after the About window closed"
echo "PASS: every window's title is its caption"
