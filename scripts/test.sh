#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, then runs every test again under
# AddressSanitizer with UndefinedBehaviorSanitizer, and the threaded window-runtime tests under
# ThreadSanitizer; ends with a summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
# Line tables are debug information enough for a test's backtrace and a sanitizer's report, and
# take a quarter less build time than full debug information.
debug_lines() { echo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O$1 -g1 -DNDEBUG"; }
scripts/setup.sh build-test -DTVX_WERROR=ON -DTVX_BENCH=ON "$(debug_lines 2)"
export QT_QPA_PLATFORM=offscreen

# Runs ctest in build dir $1 (extra ctest arguments follow) and adds its counts to the totals,
# read from ctest's own closing line "N% tests passed, F tests failed out of T".
passed=0 failed=0 skipped=0 status=0
run_ctest() {
  local dir=$1; shift
  # The full log stays in $dir/ctest.log; the console gets ctest's closing lines, or the whole
  # log when something failed.
  if ctest --test-dir "$dir" -j"$(nproc)" --output-on-failure --timeout 600 "$@" >"$dir/ctest.log" 2>&1; then
    sed -n '/tests passed, /,$p' "$dir/ctest.log"
  else
    status=1
    cat "$dir/ctest.log"
  fi
  local line f t s
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$dir/ctest.log" | tail -n 1)
  if [ -z "$line" ]; then status=1; return; fi
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
  t=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  s=$(grep -cE '\*\*\*Skipped' "$dir/ctest.log" || true)
  failed=$((failed + f)) skipped=$((skipped + s)) passed=$((passed + t - f - s))
  echo "${dir}: built and tested by ${SECONDS} s"
}
run_ctest build-test

# Memory faults and undefined behaviour anywhere: the whole suite once more under ASan + UBSan.
cmake -S . -B build-asan -G Ninja -DTVX_WERROR=ON -DTVX_SANITIZE=address "$(debug_lines 1)" >/dev/null
cmake --build build-asan -j"$(nproc)"
ASAN_OPTIONS="detect_leaks=1" LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
  UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" run_ctest build-asan

# The window runtime hands work between procedure threads and the GUI thread: check it for races.
tsan_targets=(window_tests headless_tests qt_tests)
cmake -S . -B build-tsan -G Ninja -DTVX_WERROR=ON -DTVX_SANITIZE=thread "$(debug_lines 2)" >/dev/null
cmake --build build-tsan -j"$(nproc)" --target "${tsan_targets[@]}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_ctest build-tsan -R '^(window|headless|qt)_tests\.'

echo "${passed} passed, ${failed} failed, ${skipped} skipped"
exit $status
