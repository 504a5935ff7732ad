#!/usr/bin/env bash
# Sets up and builds the terminal, then runs every test: the Qt Test
# executables and the whole-program tests (each starts its own X server).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$repo/build}
bash "$repo/scripts/setup.sh"
# A build configured without its tests fails here rather than passing empty.
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
