#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ in a build directory of their own,
# and runs one of them over its seed corpus for a bounded time.
#
#   tests/fuzz/fuzz.sh build DIR                        configure and build the fuzzers in DIR
#   tests/fuzz/fuzz.sh run DIR NAME [SECONDS [OPTION...]]
#                                                       run fuzzer NAME (default 10 s); further
#                                                       options go to libFuzzer (e.g. -fork=8)
#
# The compiler is $FUZZ_CXX, else clang++ or clang++-14 on PATH. Exits with 77,
# which CTest counts as a skip, when the compiler or libFuzzer's runtime is
# missing. Inputs that grow coverage collect in DIR/corpus/NAME; an input that
# crashes is written to DIR/crash-NAME-* and the run fails.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
skip=77

usage() {
    sed -n '5,9p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

# The clang++ to build with, or a skip with the packages to install.
find_compiler() {
    local cxx="${FUZZ_CXX:-}"
    if [ -z "$cxx" ]; then
        cxx="$(command -v clang++ || command -v clang++-14 || true)"
    fi
    if [ -z "$cxx" ] || ! command -v "$cxx" >/dev/null; then
        echo "SKIPPED: fuzzing needs clang++; install the Debian packages clang and libclang-rt-14-dev" >&2
        exit "$skip"
    fi
    echo "$cxx"
}

# Links a trivial fuzz target, so a missing libFuzzer runtime is a skip, not a build failure.
check_runtime() {
    local cxx="$1" probe
    probe="$(mktemp -d)"
    printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
        'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' \
        >"$probe/probe.cpp"
    if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
        2>"$probe/log"; then
        echo "SKIPPED: $cxx cannot link a libFuzzer target; install the Debian package libclang-rt-14-dev" >&2
        sed 's/^/  /' "$probe/log" >&2
        rm -rf "$probe"
        exit "$skip"
    fi
    rm -rf "$probe"
}

build() {
    local dir="$1" cxx generator=()
    cxx="$(find_compiler)"
    check_runtime "$cxx"
    command -v ninja >/dev/null && generator=(-G Ninja)
    "${FUZZ_CMAKE:-cmake}" -S "$here" -B "$dir" "${generator[@]}" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
    "${FUZZ_CMAKE:-cmake}" --build "$dir"
}

run() {
    local dir="$1" name="$2" seconds="${3:-10}"
    shift $(($# < 3 ? $# : 3))
    local fuzzer="$dir/$name"
    if [ ! -x "$fuzzer" ]; then
        echo "SKIPPED: $fuzzer is not built (see the fuzz.build test)" >&2
        exit "$skip"
    fi
    local seeds="$here/seeds/$name" corpus="$dir/corpus/$name"
    mkdir -p "$corpus"
    # A menu list file is at most 3997 bytes, with room for surplus records;
    # terminal input comes in reads of a few hundred bytes; a menu text of
    # three full pages of glyphs outside ASCII runs to about 14 KB, but the
    # import reads up to 1 MiB, and some faults (a deep key) need the length:
    # a quarter of the menu text's time goes to inputs up to that limit.
    local max_len=8192 long_seconds=0
    [ "$name" = key_decoder_fuzzer ] && max_len=1024
    if [ "$name" = menu_text_fuzzer ]; then
        max_len=16384
        long_seconds=$(((seconds + 3) / 4))
    fi
    fuzz_for "$((seconds - long_seconds))" "$max_len" "$@"
    [ "$long_seconds" -gt 0 ] && fuzz_for "$long_seconds" 1048576 "$@"
    return 0
}

# One bounded run of the fuzzer of run() (its dir, name, fuzzer, seeds and
# corpus): SECONDS, MAX_LEN, then options for libFuzzer.
# New inputs go to the first directory; the seeds in the source tree are only read.
# A failure exits with 1, never with libFuzzer's own 77, which would read as a skip.
fuzz_for() {
    local seconds="$1" max_len="$2"
    shift 2
    [ "$seconds" -gt 0 ] || return 0
    if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -max_len="$max_len" -print_final_stats=1 \
        -error_exitcode=1 -timeout_exitcode=1 -artifact_prefix="$dir/crash-$name-" \
        "$@" "$corpus" "$seeds"; then
        echo "FAILED: $name found an input that breaks a check: $dir/crash-$name-*" >&2
        exit 1
    fi
}

[ $# -ge 2 ] || usage
case "$1" in
build) build "$2" ;;
run)
    [ $# -ge 3 ] || usage
    shift
    run "$@"
    ;;
*) usage ;;
esac
