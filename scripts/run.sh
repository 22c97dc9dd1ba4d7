#!/usr/bin/env bash
# Installs what building and running need, builds the program alone (Release, no tests) in
# build/app and starts it: build/app/app/mivelo.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "mivelo: a graphical display is needed to run the program (DISPLAY is not set)." >&2
    exit 1
fi

scripts/install-deps.sh run
cmake --preset app >/dev/null
cmake --build --preset app
exec build/app/app/mivelo
