#!/usr/bin/env bash
# Builds everything and runs every test (unit and end-to-end).
#   ./test.sh             normal build in build-test/
#   ./test.sh --sanitize  address and undefined-behaviour sanitizers, in build-asan/
# Warnings are errors here. The fuzz tests need clang and libclang-rt-14-dev,
# the package's lintian check lintian; without them they are skipped, and
# this script says so.
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL limit the jobs.
set -euo pipefail
cd "$(dirname "$0")"
. tools/packages.sh
need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
if ! have_packages "${FUZZ_PACKAGES[@]}"; then
    echo "test.sh: no clang++ with its libFuzzer runtime: the fuzz tests are skipped" \
        "(Debian packages: ${FUZZ_PACKAGES[*]})" >&2
fi
if ! have_packages "${LINT_PACKAGES[@]}"; then
    echo "test.sh: no lintian: the lintian check of the Debian package is skipped" \
        "(Debian package: ${LINT_PACKAGES[*]})" >&2
fi
dir=build-test
flags=(-DVANTRELO_WERROR=ON -DVANTRELO_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
    dir=build-asan
    flags+=(-DVANTRELO_SANITIZE=ON)
fi
# The programs' fixed system folder is one in the build tree, so that no
# test reads the machine's /etc/xdg/vantrelo.
flags+=(-DVANTRELO_SYSTEM_DIR="$PWD/$dir/system-folder")
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 300
