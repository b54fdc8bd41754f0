#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer + AddressSanitizer + UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for a bounded time. Exits non-zero when a target finds a crash.
#   KORVANE_FUZZ_SECONDS  seconds for each archive target (default 60); the other targets carry
#                         their own bounds in their CTest entries
#   KORVANE_FUZZ_JOBS     build and run jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${KORVANE_FUZZ_SECONDS:-60}
jobs=${KORVANE_FUZZ_JOBS:-$(nproc)}
build=build-fuzz
targets=(fuzz_archive_open fuzz_archive_decompress)

cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_FUZZ=ON -DKORVANE_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j "$jobs"

# Seeds: small archives of every version and key mode, and a few streams by hand.
seeds="$build/fuzz-seeds"
rm -rf "$seeds"
mkdir -p "$seeds/open" "$seeds/decompress" "$seeds/tree/SUB"
printf 'hello archive\r\n' >"$seeds/tree/A"
for i in $(seq 1 40); do printf 'frame %d hits for %d\n' $((i % 7)) $((i * 3)); done >"$seeds/tree/SUB/X.BIN"
for v in 0 1 2 3; do
  "$build/tools/pac/korvane-pac" pack --plain --version "$v" "$seeds/tree" "$seeds/open/plain$v.pac"
  "$build/tools/pac/korvane-pac" pack --version "$v" "$seeds/tree" "$seeds/open/keyed$v.pac"
done
"$build/tools/pac/korvane-pac" pack --no-key "$seeds/tree" "$seeds/open/nokey.pac"
printf '\x0a\x00\x00\x00\x10\x00\x00\x00\x10ab\x10\x11\x01\x10\x10\x10' >"$seeds/decompress/match"
printf '\x20\x00\x00\x00\x0e\x00\x00\x00\x00q\x00\xfd\x00' >"$seeds/decompress/long"
cp "$seeds/tree/SUB/X.BIN" "$seeds/decompress/text"

export KORVANE_FUZZ_WORK="$PWD/$build/fuzz-work"
status=0
for t in "${targets[@]}"; do
  name=${t#fuzz_archive_}
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  echo "== $t for ${seconds}s"
  if ! (cd "$build" && "./tests/archive/fuzz/$t" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "fuzz-corpus/$name" "fuzz-seeds/$name"); then
    echo "== $t found a problem (reproducer in $build/)" >&2
    status=1
  fi
done

echo "== every other fuzz target"
ctest --test-dir "$build" -R fuzz -j "$jobs" --output-on-failure || status=1
exit $status
