#!/usr/bin/env bash
# Sets up and runs every test: unit and end-to-end tests in the optimised
# build, the same again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the Windows program cross-built with the core's unit tests, all run under
# Wine together with its resource check and installer, then each fuzz target for a bounded time.
#
# The Windows tests mostly wait on Wine, one at a time, so they run beside
# the Linux builds and tests rather than after them; tests that share nothing
# run in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds="${VELINOR_FUZZ_SECONDS:-30}"
# Each end-to-end test runs the program with its web engine: more at once
# than this would only wait on memory.
jobs=$(nproc)
((jobs >= 2)) || jobs=2
((jobs <= 6)) || jobs=6

scripts/setup.sh

build() {
  echo "== $1: build"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

# The Windows program's build carries the same unit tests as mingw-core, so
# only it is built here; the installer's test installs the installer under Wine.
build mingw
cmake --build --preset mingw --target installer
echo "== mingw: tests, beside the Linux presets (build/mingw-ctest.log)"
ctest --preset mingw >build/mingw-ctest.log 2>&1 &
windows_tests=$!
# A failure below ends the script; the Windows tests, Wine and all, end with it.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}
stop_windows_tests() {
  if kill -0 "$windows_tests" 2>/dev/null; then
    # shellcheck disable=SC2046
    kill -TERM $(descendants "$windows_tests") "$windows_tests" 2>/dev/null || true
  fi
}
trap stop_windows_tests EXIT

for preset in linux asan; do
  build "$preset"
  echo "== $preset: tests"
  ctest --preset "$preset" --parallel "$jobs" | tee "build/$preset-ctest.log"
done

build fuzz
pids=()
corpora=()
for target in build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$target")
  corpora+=("$(mktemp -d)")
  "$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 "${corpora[-1]}" \
    "fuzz/corpus/${name%_fuzz}" >"build/$name.log" 2>&1 &
  pids+=("$!")
done
echo "== fuzz: each target for ${fuzz_seconds}s"
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
rm -rf "${corpora[@]}"
for target in build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$target")
  echo "== fuzz: $name"
  tail -n 12 "build/$name.log"
done
if ((failed)); then
  echo "a fuzz target failed" >&2
  exit 1
fi

windows_status=0
wait "$windows_tests" || windows_status=$?
echo "== mingw: tests"
cat build/mingw-ctest.log
if ((windows_status != 0)); then exit "$windows_status"; fi

passed=0
for preset in linux asan mingw; do
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "build/$preset-ctest.log")
  passed=$((passed + count))
done
echo "tests: $passed passed, 0 failed"
