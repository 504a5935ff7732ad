#!/usr/bin/env bash
# Builds the benchmarks in Release (in build-bench) and runs them, one after
# the other. With names (bench_receive, bench_pane) it runs only those.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"

if [ "$#" -gt 0 ]; then
    benches=("$@")
else
    benches=()
    for source in "$root"/bench/bench_*.cpp; do
        benches+=("$(basename "$source" .cpp)")
    done
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target "${benches[@]}" -j"$(nproc)" >/dev/null

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export LC_ALL="${LC_ALL:-C.UTF-8}"
status=0
for bench in "${benches[@]}"; do
    echo "== $bench"
    # Qt's start-up notes on stderr (no runtime dir, no raise()) are noise here.
    "$build/bench/$bench" 2> >(grep -v -e XDG_RUNTIME_DIR -e 'does not support raise' >&2) || status=1
    echo
done
exit "$status"
