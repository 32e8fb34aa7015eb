#!/bin/sh
# Clicks the notification icon with the real pointer in Wine's own tray, on a
# Wine desktop of its own: a left click is a press and a release, a right
# click opens the menu, whose last item, chosen with the keyboard, ends the
# program with 0 and takes the icon out of the tray.
# usage: tray_click_test.sh <wine-run> <tray_click_program.exe> <work dir>
set -u
wine_run=$1 program=$2 work=$3
rm -rf "$work"
mkdir -p "$work"

"$wine_run" explorer /desktop=velinor-tray,640x480 >/dev/null 2>&1 &
desktop_pid=$!
"$wine_run" "$program" >"$work/events" 2>"$work/stderr" &
program_pid=$!

# Waits up to 20 s for a line of the program's output matching <pattern>.
wait_for() {
  i=0
  while [ "$i" -lt 100 ]; do
    tr -d '\r' <"$work/events" | grep -qx "$1" && return 0
    sleep 0.2
    i=$((i + 1))
  done
  echo "the program never printed \"$1\""
  return 1
}

failed=0
if wait_for "shown yes" && wait_for "icon [0-9]* [0-9]*"; then
  set -- $(tr -d '\r' <"$work/events" | sed -n 's/^icon //p')
  xdotool mousemove "$1" "$2"
  wait_for "move" || failed=1
  xdotool click 1
  wait_for "click left released" || failed=1
  xdotool click 3
  wait_for "click right released" || failed=1
  sleep 0.5
  xdotool key Down Down Down Return
  wait_for "chosen quit" || failed=1
else
  failed=1
fi

wait "$program_pid"

status=$?
kill "$desktop_pid" 2>/dev/null
wait "$desktop_pid" 2>/dev/null

tr -d '\r' <"$work/events" >"$work/events.txt"
for line in "click left pressed" "click right pressed"; do
  grep -qx "$line" "$work/events.txt" || { echo "no \"$line\""; failed=1; }
done
grep -q "^chosen \(open\|hide\)" "$work/events.txt" && { echo "an item other than the last was chosen"; failed=1; }
grep -qx "removed, tray hidden" "$work/events.txt" || { echo "the icon stayed in the tray"; failed=1; }
[ "$status" -eq 0 ] || { echo "the program ended with $status"; failed=1; }
if [ "$failed" -ne 0 ]; then
  echo "program output:"; cat "$work/events.txt" "$work/stderr"
fi
exit "$failed"
