#!/usr/bin/env bash
# Looks up every program of deps/test-tools.txt and links each into the
# folder $1, which the test command then uses as the tests' whole PATH.
# Stops before any test runs when a program is missing, naming the Debian
# packages to install, or when a package is not in debian-packages.txt.
# Usage: test-tools.sh <folder>
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
tools="$here/deps/test-tools.txt"
packages="$here/deps/debian-packages.txt"
out="$1"
system_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

unlisted=() missing=() missing_packages=()
declare -A found
while read -r package programs; do
    [[ -z "$package" || "$package" == \#* ]] && continue
    grep -qx "$package" "$packages" || unlisted+=("$package")
    for program in $programs; do
        if path="$(PATH="$system_path:$PATH" command -v "$program")"; then
            found[$program]="$path"
        else
            missing+=("$program")
            [[ " ${missing_packages[*]} " == *" $package "* ]] || missing_packages+=("$package")
        fi
    done
done < "$tools"

if [[ ${#unlisted[@]} -gt 0 ]]; then
    echo "error: deps/test-tools.txt names packages that deps/debian-packages.txt does not install: ${unlisted[*]}" >&2
    exit 1
fi
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "error: the tests need programs that are not installed: ${missing[*]}" >&2
    echo "Install the Debian packages: ${missing_packages[*]}" >&2
    echo "(make deps installs them: apt-get install -y ${missing_packages[*]})" >&2
    exit 1
fi

rm -rf "$out"
mkdir -p "$out"
for program in "${!found[@]}"; do
    ln -s "${found[$program]}" "$out/$program"
done
