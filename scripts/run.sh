#!/usr/bin/env bash
# Builds the program, creates the demo data directory on first use and starts the program on it.
# Usage: scripts/run.sh [DATA_DIR] (default: ~/tarvenix-demo)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build -DTVX_TESTS=OFF
data=${1:-$HOME/tarvenix-demo}
if [ ! -e "$data/INSTALL.LOG" ] && [ -x build/bin/tarvenix-setup ]; then
  build/bin/tarvenix-setup --demo "$data"
fi
mkdir -p "$data"
exec build/bin/tarvenix --data "$data"
