#!/usr/bin/env bash
# Runs a command on a virtual display of its own: Xvfb picks a free display
# number itself (-displayfd), so that runs started side by side never take
# the same one, as `xvfb-run -a` may when two start at once.
# Usage: with_xvfb.sh COMMAND [ARGS...]
set -euo pipefail
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
numberFile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numberFile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$numberFile"' EXIT
for _ in $(seq 100); do
    [[ -s "$numberFile" ]] && break
    kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[[ -s "$numberFile" ]] || { echo "Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$numberFile")"
# The number comes when the server listens; on a busy machine its first
# client may still find it not answering, so wait until one is served.
for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
"$@"
