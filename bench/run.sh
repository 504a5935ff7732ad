#!/usr/bin/env bash
# Builds the benchmarks in Release (in build-bench) and runs them, one after
# the other. With names (bench_receive, bench_pane) it runs only those.
#
#   bash bench/run.sh [--xvfb] [bench_name...] [-- options for the benchmarks]
#
# Offscreen by default. --xvfb (or BENCH_XVFB=1) runs them on an X server of
# their own, Xvfb with openbox, as a desktop would show the windows.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"

xvfb="${BENCH_XVFB:-}"
benches=()
options=()
while [ "$#" -gt 0 ]; do
    case "$1" in
        --xvfb) xvfb=1 ;;
        --) shift; options=("$@"); break ;;
        *) benches+=("$1") ;;
    esac
    shift
done
if [ "${#benches[@]}" -eq 0 ]; then
    for source in "$root"/bench/bench_*.cpp; do
        benches+=("$(basename "$source" .cpp)")
    done
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target "${benches[@]}" -j"$(nproc)" >/dev/null

started=()
stop_started()
{
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        kill "${started[i]}" 2>/dev/null || true
        wait "${started[i]}" 2>/dev/null || true
    done
    if [ -n "${scratch:-}" ]; then rm -rf "$scratch"; fi
}
trap stop_started EXIT

# Waits up to 20 s for a command to succeed.
await()
{
    local tries
    for ((tries = 0; tries < 200; tries++)); do
        "$@" && return 0
        sleep 0.1
    done
    echo "run.sh: gave up waiting for: $*" >&2
    return 1
}

if [ -n "$xvfb" ]; then
    for tool in Xvfb openbox xdpyinfo xprop; do
        command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (bash scripts/setup.sh installs it)" >&2; exit 1; }
    done
    scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-x.XXXXXX")"
    size=1280x1024x24
    # Xvfb chooses a free display and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    started+=("$!")
    x_server=$!
    await grep -q '[0-9]' "$scratch/display"
    export DISPLAY=":$(tr -dc '0-9' <"$scratch/display")"
    await xdpyinfo >/dev/null 2>&1
    openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
    started+=("$!")
    await sh -c "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'"
    export QT_QPA_PLATFORM=xcb
    export BENCH_X_SERVER="Xvfb $size with openbox, started by bench/run.sh"
    export BENCH_X_SERVER_PID="$x_server"
fi

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export LC_ALL="${LC_ALL:-C.UTF-8}"
status=0
for bench in "${benches[@]}"; do
    echo "== $bench"
    # Qt's start-up notes on stderr (no runtime dir, no raise()) are noise here.
    "$build/bench/$bench" "${options[@]}" 2> >(grep -v -e XDG_RUNTIME_DIR -e 'does not support raise' >&2) || status=1
    echo
done
exit "$status"
