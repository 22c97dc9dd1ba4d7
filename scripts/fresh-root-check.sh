#!/usr/bin/env bash
# Repeats the README's two commands the way a new user would on a new machine: in a fresh minimal
# Debian 12 root (debootstrap's minbase, nothing else installed) made from a clone of the current
# commit,
#   1. scripts/test.sh, which installs the packages and runs the whole suite, and then
#   2. scripts/run.sh against an X server of this check's own, until the main window ("Form1") is
#      shown on it; then the program is ended.
# Only the debootstrap base is cached between runs (in MIVELO_CI_CACHE, outside the work tree); the
# clone and every install are made anew in a throwaway root each run. Whatever the check mounts is
# unmounted and every process in the throwaway root is ended, also on failure or interrupt; the
# throwaway root is then removed. Ends with one verdict line and a non-zero status on any failure.
#
# Needs root (runs itself through sudo otherwise), debootstrap, Xvfb and xwininfo (the test
# package list). Settings, all optional:
#   MIVELO_CI_CACHE              where the base root is kept (default /var/cache/mivelo-ci)
#   MIVELO_FRESH_MIRROR          the Debian mirror; default: the bookworm entry of the apt sources
#   MIVELO_FRESH_TEST_CMD        run inside instead of scripts/test.sh
#   MIVELO_FRESH_RUN_CMD         run inside instead of scripts/run.sh
#   MIVELO_FRESH_TEST_TIMEOUT    seconds the test command may take (default 4200)
#   MIVELO_FRESH_WINDOW_TIMEOUT  seconds the run command has to show the window (default 1200)
#   MIVELO_FRESH_CPUS            a CPU list for taskset, to time the inside steps on fewer cores
#   MIVELO_FRESH_BASE_DAYS       the age in days past which the base is made anew (default 30)
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        exec sudo --preserve-env "$0" "$@"
    fi
    echo "fresh-root check: needs root (chroot, mounts) and sudo is not available" >&2
    exit 1
fi

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${MIVELO_CI_CACHE:-/var/cache/mivelo-ci}"
test_cmd="${MIVELO_FRESH_TEST_CMD:-scripts/test.sh}"
run_cmd="${MIVELO_FRESH_RUN_CMD:-scripts/run.sh}"
test_timeout="${MIVELO_FRESH_TEST_TIMEOUT:-4200}"
window_timeout="${MIVELO_FRESH_WINDOW_TIMEOUT:-1200}"
base_days="${MIVELO_FRESH_BASE_DAYS:-30}"
suite=bookworm
arch="$(dpkg --print-architecture)"
base="$cache/$suite-minbase-$arch"
clone_dir=/root/mivelo # inside the root: root's home, as for a user who is root

step="starting"
reason=""
root=""        # the throwaway root, once made
build_tmp=""   # a base being built, until it is complete
host_pids=()   # processes started on the host side (Xvfb, the waiting pipelines)
xdisplay=""
started_at=$SECONDS

say() { printf 'fresh-root check: %s\n' "$*"; }
fail() {
    reason="$*"
    exit 1
}
elapsed() {
    local s=$((SECONDS - ${1:-$started_at}))
    printf '%dm%02ds' $((s / 60)) $((s % 60))
}

# ---- Cleanup: every process in a root ended, every mount under it undone, the root removed -------

# PIDs of the processes whose root directory is DIR or below it.
processes_in() {
    local dir="$1" p r
    for p in /proc/[0-9]*; do
        r="$(readlink "$p/root" 2>/dev/null)" || continue
        case "$r" in "$dir" | "$dir"/*) echo "${p#/proc/}" ;; esac
    done
}

# Mount points at DIR or below it, deepest (latest) first.
mounts_in() {
    findmnt -rn -o TARGET | awk -v d="$1" '$0 == d || index($0, d "/") == 1' | tac
}

end_processes_in() {
    local dir="$1" round pids
    for round in TERM KILL KILL; do
        mapfile -t pids < <(processes_in "$dir")
        [ ${#pids[@]} -eq 0 ] && return 0
        kill -s "$round" "${pids[@]}" 2>/dev/null || true
        for _ in $(seq 50); do
            [ -z "$(processes_in "$dir")" ] && return 0
            sleep 0.2
        done
    done
    [ -z "$(processes_in "$dir")" ]
}

unmount_all_in() {
    local dir="$1" m
    while read -r m; do
        [ -n "$m" ] && { umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; }
    done < <(mounts_in "$dir")
    # Whatever is still there (a mount made under one of ours meanwhile): lazily, as a last resort.
    [ -z "$(mounts_in "$dir")" ] || umount -R -l "$dir" 2>/dev/null || true
    [ -z "$(mounts_in "$dir")" ]
}

# Ends, unmounts and removes a root; prints what is left over and fails when anything is.
dispose_root() {
    local dir="$1" ok=0
    [ -n "$dir" ] && [ -d "$dir" ] || return 0
    end_processes_in "$dir" || {
        echo "fresh-root check: processes left in $dir: $(processes_in "$dir" | tr '\n' ' ')" >&2
        ok=1
    }
    unmount_all_in "$dir" || {
        echo "fresh-root check: mounts left under $dir: $(mounts_in "$dir" | tr '\n' ' ')" >&2
        ok=1
    }
    # Removed only once nothing is mounted there; --one-file-system in any case.
    if [ -z "$(mounts_in "$dir")" ]; then
        rm -rf --one-file-system "$dir" || ok=1
    fi
    return "$ok"
}

# Drops a host-side process that has been waited for, whose PID may now be another's.
forget() {
    local kept=() p
    for p in "${host_pids[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
    host_pids=("${kept[@]}")
}

# The PIDs of every descendant of the given processes.
descendants() {
    local -A parent=()
    local s line pid ppid queue=("$@") p q
    for s in /proc/[0-9]*/stat; do
        { read -r line <"$s"; } 2>/dev/null || continue
        pid="${line%% *}"
        read -r _ ppid _ <<<"${line##*) }"
        parent[$pid]="$ppid"
    done
    while [ ${#queue[@]} -gt 0 ]; do
        q="${queue[0]}"
        queue=("${queue[@]:1}")
        for p in "${!parent[@]}"; do
            if [ "${parent[$p]}" = "$q" ]; then
                echo "$p"
                queue+=("$p")
            fi
        done
    done
}

# Ends the host-side processes and whatever they started (debootstrap's downloads and unpacking, a
# pipeline's chroot), TERM first and KILL after 5 s.
end_host_processes() {
    [ ${#host_pids[@]} -gt 0 ] || return 0
    local tree pid alive
    mapfile -t tree < <(descendants "${host_pids[@]}")
    kill -TERM "${host_pids[@]}" "${tree[@]}" 2>/dev/null
    for _ in $(seq 25); do
        alive=0
        for pid in "${tree[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
        for pid in "${host_pids[@]}"; do
            [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" = Z ] || { kill -0 "$pid" 2>/dev/null && alive=1; }
        done
        [ "$alive" -eq 1 ] || break
        sleep 0.2
    done
    kill -KILL "${host_pids[@]}" "${tree[@]}" 2>/dev/null
    for pid in "${host_pids[@]}"; do wait "$pid" 2>/dev/null; done
    host_pids=()
}

on_exit() {
    local status=$?
    trap - EXIT INT TERM
    set +e
    # The host side first (debootstrap, the X server, the pipelines that log the root's output), so
    # that nothing starts anew in a root or writes to it while it is cleaned up.
    end_host_processes
    dispose_root "$build_tmp" || [ "$status" -ne 0 ] || status=1
    if ! dispose_root "$root"; then
        [ "$status" -ne 0 ] || status=1
        reason="${reason:-the throwaway root could not be cleaned up}"
        step="${step}, then cleaning up"
    fi
    if [ "$status" -eq 0 ]; then
        say "PASSED in $(elapsed): $summary"
    else
        say "FAILED at $step: ${reason:-exit status $status}${log_dir:+ (logs in $log_dir)}"
    fi
    exit "$status"
}
trap on_exit EXIT
trap 'reason="${reason:-interrupted}"; exit 130' INT
trap 'reason="${reason:-terminated}"; exit 143' TERM

for tool in debootstrap chroot Xvfb xwininfo git findmnt flock; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "$tool is missing on this machine (scripts/install-deps.sh test installs the check's tools)"
done

# ---- The mirror: the host's apt sources, in one-line or deb822 form ------------------------------

# Prints "URI SUITE COMPONENT..." for each binary package entry of the host's apt sources.
host_apt_entries() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -e 's/#.*//' "$f" | awk '
            $1 == "deb" {
                i = 2
                if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
                line = $i
                for (j = i + 1; j <= NF; j++) line = line " " $j
                print line
            }'
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk '
            function flush(   nt, nu, ns, t, u, s, types, uris, suites) {
                if (enabled != "no") {
                    nt = split(f["types"], types); nu = split(f["uris"], uris)
                    ns = split(f["suites"], suites)
                    for (t = 1; t <= nt; t++) if (types[t] == "deb")
                        for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++)
                            print uris[u], suites[s], f["components"]
                }
                delete f; enabled = ""; key = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]/ { if (key != "") f[key] = f[key] " " $0; next }
            {
                key = tolower(substr($0, 1, index($0, ":") - 1))
                value = substr($0, index($0, ":") + 1)
                if (key == "enabled") { gsub(/[ \t]/, "", value); enabled = tolower(value) }
                f[key] = value
            }
            END { flush() }' "$f"
    done
}

# The Debian 12 entries only: other repositories need keys a minimal root does not have.
mapfile -t debian_entries < <(host_apt_entries | awk -v s="$suite" '$2 == s || index($2, s "-") == 1' |
    sed -e 's/[[:space:]]\+/ /g' -e 's/ $//' | awk '!seen[$0]++')
mirror="${MIVELO_FRESH_MIRROR:-}"
if [ -z "$mirror" ]; then
    for entry in "${debian_entries[@]}"; do
        read -r uri entry_suite _ <<<"$entry"
        if [ "$entry_suite" = "$suite" ]; then
            mirror="$uri"
            break
        fi
    done
fi
[ -n "$mirror" ] || fail "no '$suite' entry in this machine's apt sources; set MIVELO_FRESH_MIRROR"
[ ${#debian_entries[@]} -gt 0 ] || debian_entries=("$mirror $suite main")

# ---- The base root: debootstrap once, built aside and renamed into place when complete ----------

mkdir -p "$cache/logs"
find "$cache/logs" -mindepth 1 -maxdepth 1 -mtime +7 -exec rm -rf {} + 2>/dev/null || true
log_dir="$(mktemp -d "$cache/logs/run.$(date -u +%Y%m%dT%H%M%S).XXXX")"

# One run at a time builds or copies the base.
exec 9>"$cache/.lock"
flock 9
# A base still being built here belongs to a run that died: builds happen only under the lock.
for stale in "$cache"/.build.*; do
    [ -d "$stale" ] && { dispose_root "$stale" || fail "a half-made base $stale could not be removed"; }
done

step="the base root"
# Made anew for another mirror, and once a month, so that it stays close to what debootstrap makes
# today rather than ageing into a system whose every package the installs then upgrade.
if [ ! -f "$base/.mivelo-base" ] || [ "$(cat "$base/.mivelo-base")" != "$mirror" ] ||
    [ -n "$(find "$base/.mivelo-base" -mtime "+$base_days")" ]; then
    say "making the base root: debootstrap --variant=minbase $suite from $mirror"
    t=$SECONDS
    build_tmp="$(mktemp -d "$cache/.build.XXXXXX")"
    # In the background, so that an interrupt is acted on at once rather than when it ends.
    debootstrap --variant=minbase --arch="$arch" "$suite" "$build_tmp/root" "$mirror" \
        </dev/null >"$log_dir/debootstrap.log" 2>&1 &
    pid=$!
    host_pids+=("$pid")
    boot_status=0
    wait "$pid" || boot_status=$?
    forget "$pid"
    if [ "$boot_status" -ne 0 ]; then
        tail -n 30 "$log_dir/debootstrap.log" >&2
        fail "debootstrap failed"
    fi
    echo "$mirror" >"$build_tmp/root/.mivelo-base"
    dispose_root "$base.old" || fail "an old base root could not be removed"
    [ ! -e "$base" ] || mv -T "$base" "$base.old"
    mv -T "$build_tmp/root" "$base"
    dispose_root "$base.old" || true
    rm -rf "$build_tmp"
    build_tmp=""
    say "base root ready in $(elapsed "$t")"
else
    say "reusing the base root $base ($mirror)"
fi

step="the throwaway root"
root="$(mktemp -d /var/tmp/mivelo-fresh-root.XXXXXX)"
root="$(realpath "$root")"
cp -a "$base/." "$root/"
chmod 755 "$root"
rm -f "$root/.mivelo-base"
flock -u 9
exec 9>&-

# ---- The clone of the current commit -------------------------------------------------------------

step="the clone"
commit="$(git -C "$repo" rev-parse HEAD)"
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] ||
    say "note: the checkout has uncommitted changes; the check runs the commit $commit alone"
git clone --quiet --no-hardlinks --no-checkout "$repo" "$root$clone_dir"
git -C "$root$clone_dir" checkout --quiet --detach "$commit"
say "cloned $(git -C "$root$clone_dir" log -1 --format='%h %s' "$commit") into $clone_dir in $root"

# ---- What a chroot needs -------------------------------------------------------------------------

step="setting up the root"
# The root is its own private mount so nothing mounted below it shows up elsewhere.
mount --bind "$root" "$root"
mount --make-private "$root"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
chmod 1777 "$root/tmp"

cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# debootstrap writes no hosts file; an installed system has at least this one.
[ -e "$root/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
# The same mirror as the host: its Debian 12 entries, and its download settings (a proxy, date
# checks), which live in the apt.conf files that set Acquire options.
rm -f "$root/etc/apt/sources.list"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
{
    for entry in "${debian_entries[@]}"; do
        read -r uri entry_suite components <<<"$entry"
        echo "Types: deb"
        echo "URIs: $uri"
        echo "Suites: $entry_suite"
        echo "Components: ${components:-main}"
        [ -f "$root$keyring" ] && echo "Signed-By: $keyring"
        echo
    done
} >"$root/etc/apt/sources.list.d/debian.sources"
for f in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
    [ -f "$f" ] && grep -q 'Acquire' "$f" && cp "$f" "$root$f"
done
# No package's maintainer script starts a service in the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

# Runs a shell command line in the clone inside the root, as root, with a new user's environment.
in_root() {
    local cmd="$1"
    shift
    local prefix=()
    [ -z "${MIVELO_FRESH_CPUS:-}" ] || prefix=(taskset -c "$MIVELO_FRESH_CPUS")
    "${prefix[@]}" chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        ${CI:+CI="$CI"} "$@" /bin/bash -c "cd $clone_dir && $cmd"
}

# ---- 1. The test command -------------------------------------------------------------------------

step="the test command ($test_cmd)"
say "running $test_cmd in the root (output also in $log_dir/test.log)"
t=$SECONDS
set +e
# (The subshell's own stderr would only say "Terminated" when the root's processes are ended.)
(in_root "$test_cmd" </dev/null 2>&1 | tee "$log_dir/test.log") 2>/dev/null &
pid=$!
host_pids+=("$pid")
deadline=$((SECONDS + test_timeout))
while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 2; done
if kill -0 "$pid" 2>/dev/null; then
    set -e
    fail "$test_cmd took longer than ${test_timeout}s"
fi
wait "$pid"
test_status=$?
forget "$pid"
set -e
[ "$test_status" -eq 0 ] || fail "$test_cmd exited with status $test_status"
test_time="$(elapsed "$t")"
say "$test_cmd passed in the root in $test_time"
left="$(processes_in "$root" | while read -r p; do cat "/proc/$p/comm" 2>/dev/null; done | sort -u | tr '\n' ' ')"
[ -z "$left" ] || say "note: still running after $test_cmd, now ended: $left"
end_processes_in "$root" || fail "processes the test command started did not end"

# ---- 2. The run command, until the main window is shown ------------------------------------------

step="the X server"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$log_dir/display" \
    </dev/null >"$log_dir/xvfb.log" 2>&1 &
host_pids+=("$!")
xvfb_pid=$!
for _ in $(seq 100); do
    grep -q '^[0-9]\+$' "$log_dir/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(tail -n 3 "$log_dir/xvfb.log")"
    sleep 0.2
done
xdisplay="$(head -n 1 "$log_dir/display")"
[ -n "$xdisplay" ] || fail "Xvfb reported no display within 20 s"
# Its socket, visible in the root where the program looks for it.
mkdir -p "$root/tmp/.X11-unix"
chmod 1777 "$root/tmp/.X11-unix"
touch "$root/tmp/.X11-unix/X$xdisplay"
mount --bind "/tmp/.X11-unix/X$xdisplay" "$root/tmp/.X11-unix/X$xdisplay"

# The id and geometry of a viewable top-level window titled "Form1", if there is one.
main_window() {
    local id
    for id in $(xwininfo -display ":$xdisplay" -root -children 2>/dev/null | awk '$2 == "\"Form1\":" { print $1 }'); do
        if xwininfo -display ":$xdisplay" -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id $(xwininfo -display ":$xdisplay" -id "$id" | awk '/-geometry/ { print $2 }')"
            return 0
        fi
    done
    return 1
}

step="the run command ($run_cmd)"
say "running $run_cmd in the root on display :$xdisplay (output also in $log_dir/run.log)"
t=$SECONDS
(in_root "$run_cmd" DISPLAY=":$xdisplay" </dev/null 2>&1 | tee "$log_dir/run.log") 2>/dev/null &
pid=$!
host_pids+=("$pid")
deadline=$((SECONDS + window_timeout))
window=""
while [ $SECONDS -lt $deadline ]; do
    window="$(main_window)" && break
    window=""
    if ! kill -0 "$pid" 2>/dev/null; then
        set +e
        wait "$pid"
        run_status=$?
        forget "$pid"
        set -e
        fail "$run_cmd ended with status $run_status before the main window was shown"
    fi
    sleep 1
done
[ -n "$window" ] || fail "no main window \"Form1\" within ${window_timeout}s"
say "the main window \"Form1\" is shown (window $window) after $(elapsed "$t")"

step="ending the program"
end_processes_in "$root" || fail "the program did not end"
summary="$test_cmd passed in $test_time, then $run_cmd showed the main window, in a fresh \
Debian 12 root from $mirror at commit ${commit:0:12}"
