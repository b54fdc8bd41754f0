#!/usr/bin/env bash
# Set up, build with AddressSanitizer + UndefinedBehaviorSanitizer, make the sample data, run every
# test (the soak run included), build the optimised program and benchmarks, then run every fuzz
# target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
jobs=$(nproc)
cmake -S . -B build-asan -DKORVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j "$jobs"
# The soak run (a hundred rounds of versus CPU) starts first and takes longest.
ctest --test-dir build-asan --output-on-failure -j "$jobs"
# The optimised build warns about things the debug build cannot see; it also keeps the benchmarks
# compiling (they are run by hand, never here).
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON -DKORVANE_TESTS=OFF
cmake --build build-release -j "$jobs"
bash scripts/fuzz.sh
