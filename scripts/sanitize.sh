#!/usr/bin/env bash
# Builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer into
# build-asan/ and runs the whole test suite there (Qt's offscreen platform). A memory error,
# undefined behaviour or a leak fails the test program it happens in, and so does one in a
# program a test starts (zerith, zerith-cli); the system libraries' leaks listed in
# tests/lsan.supp are not counted. Arguments go to ctest (e.g. -R Chart).
#
# Slow: the first build takes about half an hour on two cores (ccache keeps the next ones
# short), the suite some minutes. SANITIZE_TARGETS="a b" builds only those test programs (and
# what they use): with a matching -R, a quick run over one subsystem's tests, as CI makes over
# the loader's.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Frame pointers give the leak reports whole stacks through our code.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERITH_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" "${launcher[@]}"
targets=()
for target in ${SANITIZE_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build build-asan --parallel "$(nproc)" "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
# Leak detection on, whatever the environment says; the suppressions' summary, printed at
# exit, would add to the programs' own error output that the tests compare.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$root/tests/lsan.supp:print_suppressions=0
# Undefined behaviour stops the program, as a memory error does, rather than being printed
# where only a failing test's output would show it.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}halt_on_error=1:print_stacktrace=1

# Left out: the test of zerith-cli under a memory limit (ulimit -v), which no program built
# with the address sanitizer can meet: the sanitizer reserves terabytes of address space for
# its shadow memory when it starts.
excluded='^CliOutput\.EndlessOrHugeInputEndsWithAMessageUnderAMemoryLimit$'

ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 600 -E "$excluded" "$@"
