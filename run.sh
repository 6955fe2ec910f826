#!/usr/bin/env bash
# Builds Parvelin and Kestravo (into build/bin/) and starts Parvelin with the
# script's arguments (./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
. tools/packages.sh
need_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DVANTRELO_TESTS=OFF >/dev/null
cmake --build build
exec build/bin/parvelin "$@"
