#!/usr/bin/env bash
# Builds Quillon with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test suite with CTest on Qt's offscreen platform. It also checks
# the sources' format and builds the benchmarks (without running them), so
# that neither can rot unnoticed, and gives each fuzz target a few seconds.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
quillon_install_packages "${QUILLON_BUILD_PACKAGES[@]}" "${QUILLON_RUN_PACKAGES[@]}"

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON -DQUILLON_BENCHMARKS=ON
cmake --build build-test --target format-check
cmake --build build-test

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
cd build-test
ctest --output-on-failure --parallel 2

# The fuzz targets, a few seconds each (scripts/fuzz.sh runs them longer).
if command -v clang++ >/dev/null 2>&1; then
    ../scripts/fuzz.sh 5
fi
