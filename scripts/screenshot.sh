#!/usr/bin/env bash
# Makes the README's picture, docs/screenshot.png (or the file named): the program as built by
# scripts/run.sh (build/app), in a window on an X server of its own (Xvfb), with the selector panel
# opened by a click on "Liga Seletor". The program sees only the fonts of the run package list, as
# on a fresh install of the package, and a clean home, so the picture does not depend on this machine's fonts
# or settings. Run it again whenever the window changes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

out="${1:-docs/screenshot.png}"
case "$out" in
/*) ;;
*) out="$PWD/$out" ;;
esac

scripts/install-deps.sh run test
cmake --preset app >/dev/null
cmake --build --preset app >/dev/null
program="$PWD/build/app/app/mivelo"

work="$(mktemp -d "${TMPDIR:-/tmp}/mivelo-screenshot.XXXXXX")"
server=""
app=""
# Ends the program and the server whatever their states: wait gives a killed process's status,
# which must not stop the cleanup half-way under set -e.
cleanup() {
    if [ -n "$app" ]; then
        kill "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
    fi
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Polls COMMAND every 0.1 s for at most 20 s.
wait_for() {
    local tries=200
    until "$@"; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then
            return 1
        fi
        sleep 0.1
    done
}

# The fonts of the run list's fonts-* packages alone, with the system's rendering and alias rules
# ("Arial" is Liberation Sans, the system font DejaVu Sans).
mkdir -p "$work/home" "$work/run" "$work/cache"
chmod 700 "$work/run"
dirs=""
for package in $(sed -e 's/#.*//' scripts/debian-packages-run.txt | grep -o '^[[:space:]]*fonts-[^[:space:]]*'); do
    for dir in $(dpkg-query -L "$package" | grep -E '\.(ttf|otf)$' | xargs -r -n1 dirname | sort -u); do
        dirs+="  <dir>$dir</dir>"$'\n'
    done
done
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
$dirs  <cachedir>$work/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
CONF

# -displayfd: Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset -br 3>"$work/display" \
    2>"$work/xvfb.log" &
server=$!
display_ready() { grep -q '^[0-9]*$' "$work/display" 2>/dev/null && [ -n "$(cat "$work/display")" ]; }
if ! wait_for display_ready; then
    cat "$work/xvfb.log" >&2
    echo "mivelo: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$(cat "$work/display")"

env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/home" XDG_RUNTIME_DIR="$work/run" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb \
    FONTCONFIG_FILE="$work/fonts.conf" "$program" >"$work/program.log" 2>&1 &
app=$!

window=""
find_window() { window="$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1)" && [ -n "$window" ]; }
if ! wait_for find_window; then
    cat "$work/program.log" >&2
    echo "mivelo: the program's window did not come up" >&2
    exit 1
fi

# Captures the window until two captures in a row are the same: drawn and holding still.
settled() {
    maim --hidecursor --window "$window" "$work/now.png" 2>>"$work/maim.log" || return 1
    if [ -f "$work/last.png" ] && cmp -s "$work/now.png" "$work/last.png"; then
        return 0
    fi
    mv "$work/now.png" "$work/last.png"
    sleep 0.2
    return 1
}
if ! wait_for settled; then
    echo "mivelo: the window did not settle" >&2
    exit 1
fi
cp "$work/last.png" "$work/closed.png"

# "Liga Seletor" is at 10,90 (86 x 16) in the window; a click in its middle opens the panel.
xdotool mousemove --window "$window" 53 98 click 1
opened() { settled && ! cmp -s "$work/last.png" "$work/closed.png"; }
rm -f "$work/last.png"
if ! wait_for opened; then
    echo "mivelo: the panel did not open" >&2
    exit 1
fi

mkdir -p "$(dirname "$out")"
cp "$work/last.png" "$out"
echo "screenshot: $out"
