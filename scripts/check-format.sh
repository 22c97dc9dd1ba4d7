#!/usr/bin/env bash
# Checks every C++ file of the project against the root .clang-format with clang-format-14, and
# fails with the list of files that differ (clang-format-14 -i FILE rewrites one). The files are
# the ones git tracks; outside a git work tree, every .cpp and .h outside build/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if ! command -v clang-format-14 >/dev/null 2>&1; then
    echo "mivelo: clang-format-14 is missing (Debian package clang-format-14)" >&2
    exit 1
fi

if command -v git >/dev/null 2>&1 && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
        sed 's|^\./||' | sort)
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "mivelo: no C++ files found to check" >&2
    exit 1
fi

unformatted=()
for file in "${files[@]}"; do
    clang-format-14 --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -ne 0 ]; then
    echo "mivelo: these files differ from .clang-format (run clang-format-14 -i on them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "formatting: ${#files[@]} C++ files match .clang-format"
