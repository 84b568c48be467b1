#!/usr/bin/env bash
# Builds Quillon, builds the shipped stores of both subjects (初级会计实务 and
# 经济法基础) into the program's data/ folder when they are not there yet, and
# starts the program. Stores that are there are never rebuilt: the program
# upgrades a learner's pair of an earlier release itself.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
quillon_install_packages "${QUILLON_BUILD_PACKAGES[@]}" "${QUILLON_RUN_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DQUILLON_BENCHMARKS=OFF
cmake --build build

bin=build/bin
sources=(data/banks/sw data/banks/jj)
if [ ! -f "$bin/data/test.dat" ] && [ ! -f "$bin/data/score.dat" ]; then
    echo "Building the question stores from ${sources[*]} into $bin/data"
    "$bin/quillon-bank" build "${sources[@]}" "$bin/data"
elif [ ! -f "$bin/data/test.dat" ] || [ ! -f "$bin/data/score.dat" ]; then
    echo "Only one of the two stores is in $bin/data; leaving it alone. Remove it to build both afresh." >&2
    exit 1
fi

exec "$bin/quillon" "$@"
