#!/usr/bin/env bash
# Sets up, builds and starts Velinor desktop. Without a display it starts a
# virtual one (Xvfb, with a window manager and a session bus) and writes a
# screenshot of it so that the window can be seen. Whatever it started ends
# with it: on the program's end, Ctrl-C, SIGTERM or SIGHUP.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh program
cmake --preset program >/dev/null
cmake --build --preset program --target velinor

program=build/program/src/main/velinor

# Every process started from here carries this mark in its environment, so
# that all of them are found at the end, even those whose parent ended first
# (the session bus starts the accessibility bus's launcher, which starts a bus
# of its own).
export VELINOR_RUN_MARK="run-$$-$RANDOM"
marked_processes() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [[ $pid != "$$" && $pid != "$BASHPID" ]] || continue
    if grep -qzxF "VELINOR_RUN_MARK=$VELINOR_RUN_MARK" "$environ" 2>/dev/null; then
      echo "$pid"
    fi
  done
}

# Sends SIGTERM to the given processes, and SIGKILL to those still there a
# few seconds later.
end_processes() {
  local left=$1
  [[ -n $left ]] || return 0
  # shellcheck disable=SC2086
  kill -TERM $left 2>/dev/null || true
  for _ in $(seq 50); do
    left=$(for pid in $left; do if kill -0 "$pid" 2>/dev/null; then echo "$pid"; fi; done)
    [[ -n $left ]] || return 0
    sleep 0.1
  done
  # shellcheck disable=SC2086
  kill -KILL $left 2>/dev/null || true
}

stop_all() {
  trap - EXIT INT TERM HUP
  # The program first, so that it ends as on "Ukončiť", with what the page
  # stored saved by its engine; then the display and buses it ran on.
  end_processes "$(for pid in $(marked_processes); do
    if [[ $(cat "/proc/$pid/comm" 2>/dev/null) == velinor ]]; then echo "$pid"; fi
  done)"
  end_processes "$(marked_processes)"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

if [[ -n "${DISPLAY:-}" ]]; then
  if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
    dbus-run-session -- "$program" &
  else
    "$program" &
  fi
  # A trapped signal ends the wait at once; the program's status otherwise.
  wait $! || exit $?
  exit 0
fi

display=":$((90 + RANDOM % 100))"
screenshot="$PWD/build/screenshot.png"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp &
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY="$display"
dbus-run-session -- bash -c "openbox & sleep 0.5; exec \"$program\"" &
app=$!
sleep 5
import -display "$display" -window root "$screenshot"
echo "Velinor desktop runs on the virtual display $display (no display was set)."
echo "Screenshot: $screenshot — take a new one with: import -display $display -window root $screenshot"
echo "Press Ctrl-C to stop."
wait "$app" || exit $?
