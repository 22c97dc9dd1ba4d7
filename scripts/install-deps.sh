#!/usr/bin/env bash
# Installs whatever the named package lists hold that is not installed yet:
#   scripts/install-deps.sh run        what building and running the program needs
#   scripts/install-deps.sh run test   that, and what the tests, fuzzing and benchmarks need
# Each list is scripts/debian-packages-<name>.txt. Runs apt-get directly as root and through sudo
# otherwise; does nothing when everything is there.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
[ $# -gt 0 ] || set -- run

wanted=()
for list in "$@"; do
    file="$here/debian-packages-$list.txt"
    if [ ! -f "$file" ]; then
        echo "mivelo: no package list $file" >&2
        exit 2
    fi
    mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$file")
done

missing=()
for pkg in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
    [ "$status" = installed ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "mivelo: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi

# Another apt run (an unattended upgrade, a second checkout's script) may hold the lock for a while.
lock=(-o DPkg::Lock::Timeout=600)
echo "mivelo: installing ${missing[*]}"
"${as_root[@]}" apt-get "${lock[@]}" update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y -q \
    --no-install-recommends "${missing[@]}"
