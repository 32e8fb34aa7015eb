#!/usr/bin/env bash
# Sets up, builds and starts Velinor desktop. Without a display it starts a
# virtual one (Xvfb, with a window manager and a session bus) and writes a
# screenshot of it so that the window can be seen.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh program
cmake --preset program >/dev/null
cmake --build --preset program --target velinor

program=build/program/src/main/velinor

if [[ -n "${DISPLAY:-}" ]]; then
  if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then exec dbus-run-session -- "$program"; fi
  exec "$program"
fi

display=":$((90 + RANDOM % 100))"
screenshot="$PWD/build/screenshot.png"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp &
xvfb=$!
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY="$display"
dbus-run-session -- bash -c "openbox & sleep 0.5; exec \"$program\"" &
app=$!
sleep 5
import -display "$display" -window root "$screenshot"
echo "Velinor desktop runs on the virtual display $display (no display was set)."
echo "Screenshot: $screenshot — take a new one with: import -display $display -window root $screenshot"
echo "Press Ctrl-C to stop."
wait "$app"
kill "$xvfb" 2>/dev/null || true
