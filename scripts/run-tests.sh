#!/usr/bin/env bash
# Installs, builds and runs every test: widget and logic tests offscreen, tests labelled
# xvfb under a private X server, then a short smoke run of each benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
cd "$build"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
ctest --output-on-failure -j "$jobs" -LE xvfb
if ctest -N -L xvfb | grep -q "Total Tests: [1-9]"; then
  unset QT_QPA_PLATFORM
  xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" ctest --output-on-failure -j "$jobs" -L xvfb
fi
for b in bin/bench_*; do
  [ -x "$b" ] || continue
  "$b" --benchmark_min_time=0.01 >/dev/null
done
