#!/usr/bin/env bash
# The house style, as far as tools can see it: every C++ source and header
# laid out by .clang-format, and no data member in the trailing-underscore
# form (members are m_lowerCamel in every folder).  Usage: check-style.sh
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h' | grep -v '/build')
clang-format --dry-run -Werror "${files[@]}"
if grep -nE '\b[a-z][A-Za-z0-9]*_( =|;|\{)' "${files[@]}"; then
    echo "error: data members are named m_lowerCamel, not with a trailing underscore" >&2
    exit 1
fi
