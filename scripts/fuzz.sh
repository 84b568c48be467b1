#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan, UBSan) into
# build-fuzz/ and runs each for SECONDS (default 60), starting from the seeds
# of fuzz/corpus/<name>, the shipped and test sources and the corpus kept in
# build-fuzz/corpus/<name> by earlier runs; prints runs, coverage and corpus
# size per target. An input that crashes is left as build-fuzz/crash-* and the
# script fails.
# usage: scripts/fuzz.sh [SECONDS] [codec|csv|source|manifest ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
names=("$@")
[ ${#names[@]} -eq 0 ] && names=(codec csv source manifest)
build=${QUILLON_FUZZ_BUILD:-build-fuzz}

if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLON_FUZZ=ON \
        -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" --target "${names[@]/#/fuzz_}"

# Seeds from the sources: CSV files in pieces of 5 lines (small inputs run
# fast), manifests whole.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/table" "$seeds/manifest"
n=0
while IFS= read -r -d '' file; do
    n=$((n + 1))
    split -l 5 -a 4 "$file" "$seeds/table/$n-"
done < <(find data/banks tests/fixtures -name '*.csv' -print0)
find data/banks tests/fixtures -name manifest.json -print0 |
    while IFS= read -r -d '' file; do cp "$file" "$seeds/manifest/$(echo "$file" | tr '/' '_')"; done

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for name in "${names[@]}"; do
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    from="$seeds/table"
    [ "$name" = manifest ] && from="$seeds/manifest"
    log="$build/fuzz_$name.log"
    if ! (cd "$build" && "bin/fuzz_$name" -max_total_time="$seconds" -max_len=2048 -print_final_stats=1 \
        -dict="$OLDPWD/fuzz/quillon.dict" "corpus/$name" "$OLDPWD/fuzz/corpus/$name" "$OLDPWD/$from") \
        >"$log" 2>&1; then
        echo "fuzz_$name: FAILED, see $log" >&2
        tail -n 30 "$log" >&2
        status=1
        continue
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
    cov=$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
    corp=$(echo "$last" | sed -n 's/.* corp: \([0-9]*\).*/\1/p')
    echo "fuzz_$name: $runs runs in ${seconds}s, coverage $cov edges, corpus $corp inputs"
done
exit $status
