#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test; ends with a summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build-test -DTVX_WERROR=ON -DTVX_BENCH=ON
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build-test -j"$(nproc)" --output-on-failure --timeout 600 | tee build-test/ctest.log || status=$?
passed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' build-test/ctest.log || true)
failed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(Failed|Exception|Timeout|Not Run)' build-test/ctest.log || true)
echo "${passed} passed, ${failed} failed"
exit $status
