#!/usr/bin/env bash
# Sets up and runs every test: unit and end-to-end tests in the optimised
# build, the same again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the Windows program cross-built with the core's unit tests, all run under
# Wine together with its resource check and installer, then each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds="${VELINOR_FUZZ_SECONDS:-30}"

scripts/setup.sh

# The Windows program's build carries the same unit tests as mingw-core, so
# only it is built here.
for preset in linux asan mingw; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  if [[ $preset == mingw ]]; then
    # The installer's test installs it under Wine.
    cmake --build --preset mingw --target installer
  fi
  echo "== $preset: tests"
  ctest --preset "$preset" | tee "build/$preset-ctest.log"
done

echo "== fuzz: build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for target in build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$target")
  echo "== fuzz: $name for ${fuzz_seconds}s"
  corpus=$(mktemp -d)
  "$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$corpus" "fuzz/corpus/${name%_fuzz}" 2>&1 | tail -n 12
  rm -rf "$corpus"
done
passed=0
for preset in linux asan mingw; do
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "build/$preset-ctest.log")
  passed=$((passed + count))
done
echo "tests: $passed passed, 0 failed"
