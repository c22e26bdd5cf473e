#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, then runs the threaded
# window-runtime tests again under ThreadSanitizer; ends with a summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build-test -DTVX_WERROR=ON -DTVX_BENCH=ON
export QT_QPA_PLATFORM=offscreen

# Runs ctest in build dir $1 (extra ctest arguments follow) and adds its counts to the totals.
passed=0 failed=0 skipped=0 status=0
run_ctest() {
  local dir=$1; shift
  ctest --test-dir "$dir" -j"$(nproc)" --output-on-failure --timeout 600 "$@" | tee "$dir/ctest.log" \
    || status=1
  passed=$((passed + $(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed' "$dir/ctest.log" || true)))
  skipped=$((skipped + $(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$dir/ctest.log" || true)))
  failed=$((failed + $(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(Failed|Exception|Timeout|Not Run|SEGFAULT)' "$dir/ctest.log" || true)))
}
run_ctest build-test

# The window runtime hands work between procedure threads and the GUI thread: check it for races.
tsan_targets=(window_tests headless_tests qt_tests)
cmake -S . -B build-tsan -G Ninja -DTVX_WERROR=ON -DTVX_SANITIZE=thread >/dev/null
cmake --build build-tsan -j"$(nproc)" --target "${tsan_targets[@]}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_ctest build-tsan -R '^(window|headless|qt)_tests\.'

echo "${passed} passed, ${failed} failed, ${skipped} skipped"
exit $status
