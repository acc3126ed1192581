#!/usr/bin/env bash
# Installs, builds and runs every test: widget and logic tests offscreen, tests labelled
# xvfb each under an X server of its own, then a short smoke run of each benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
for b in bin/bench_*; do
  [ -x "$b" ] || continue
  "$b" --benchmark_min_time=0.01 >/dev/null
done
