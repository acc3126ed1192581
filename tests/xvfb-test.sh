#!/usr/bin/env bash
# Runs one test under an X server of its own: tests run side by side on one server take each
# other's keyboard focus and window activation.
set -u
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 200); do
  grep -q '^[0-9]\+$' "$dir/display" 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { cat "$dir/log" >&2; exit 1; }
  sleep 0.05
done
grep -q '^[0-9]\+$' "$dir/display" || { echo "Xvfb did not start" >&2; cat "$dir/log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$dir/display")"
unset QT_QPA_PLATFORM
"$@"
