#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each for SECONDS (default 60) on its corpus: the seeds in fuzz/seeds
# and what earlier runs found (build-fuzz/corpus). A crash, a leak or undefined behaviour
# fails the run; the input that caused it is kept in build-fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERITH_FUZZ=ON >/dev/null
cmake --build build-fuzz --parallel "$(nproc)"

status=0
for seeds in fuzz/seeds/*/; do
    name=$(basename "$seeds")
    target=build-fuzz/bin/${name}_fuzzer
    corpus=build-fuzz/corpus/$name
    mkdir -p "$corpus" build-fuzz/artifacts
    dictionary=()
    [ -f "fuzz/$name.dict" ] && dictionary=(-dict="fuzz/$name.dict")
    echo "== $name: $seconds s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="build-fuzz/artifacts/$name-" "${dictionary[@]}" "$corpus" "$seeds" \
            2>"build-fuzz/$name.log"; then
        tail -n 60 "build-fuzz/$name.log"
        echo "== $name: FAILED (log: build-fuzz/$name.log)"
        status=1
        continue
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "build-fuzz/$name.log" | sed "s/^/   /"
done
exit $status
