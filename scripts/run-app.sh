#!/usr/bin/env bash
# Installs, builds and launches Lumifold. Extra arguments go to the program ("Twain" for TWAIN mode).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
exec "$build/bin/Lumifold" "$@"
