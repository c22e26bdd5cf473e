#!/usr/bin/env bash
# Builds the program, creates the demo data directory on first use and starts the program on it.
# Usage: scripts/run.sh [DATA_DIR] (default: ~/tarvenix-demo)
# Without a display (DISPLAY unset) the program runs on a virtual X display started here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build -DTVX_TESTS=OFF
data=${1:-$HOME/tarvenix-demo}
# A new (absent or empty) data directory gets the demo firm; an existing one is left alone.
if [ ! -d "$data" ] || [ -z "$(ls -A "$data")" ]; then
  build/bin/tarvenix-setup --demo "$data"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # The first display number that is free.
  n=99
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  export DISPLAY=":$n"
  echo "No display: the program runs on the virtual X display $DISPLAY (Xvfb, pid $xvfb)."
  echo "Look at it with e.g.: DISPLAY=$DISPLAY import -window root tarvenix.png"
  build/bin/tarvenix --data "$data"
else
  exec build/bin/tarvenix --data "$data"
fi
