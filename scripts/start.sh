#!/usr/bin/env bash
# Sets up and builds the terminal, then starts it.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$repo/scripts/setup.sh"
exec "${BUILD_DIR:-$repo/build}/quorrel"
