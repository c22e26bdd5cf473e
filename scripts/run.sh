#!/usr/bin/env bash
# Builds the program, creates the demo data directory on first use and starts the program on it.
# Usage: scripts/run.sh [DATA_DIR] (default: ~/tarvenix-demo)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build -DTVX_TESTS=OFF
data=${1:-$HOME/tarvenix-demo}
# A new (absent or empty) data directory gets the demo firm; an existing one is left alone.
if [ ! -d "$data" ] || [ -z "$(ls -A "$data")" ]; then
  build/bin/tarvenix-setup --demo "$data"
fi
exec build/bin/tarvenix --data "$data"
