#!/usr/bin/env bash
# Builds everything and runs every test (unit and end-to-end).
#   ./test.sh             normal build in build-test/
#   ./test.sh --sanitize  address and undefined-behaviour sanitizers, in build-asan/
set -euo pipefail
cd "$(dirname "$0")"
. tools/packages.sh
need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
dir=build-test
flags=()
if [ "${1:-}" = "--sanitize" ]; then
    dir=build-asan
    flags+=(-DVANTRELO_SANITIZE=ON)
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
