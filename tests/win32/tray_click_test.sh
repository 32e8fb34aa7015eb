#!/bin/sh
# Clicks the notification icon with the real pointer in the taskbar of a Wine
# desktop of its own: a left click is a press and a release, a right click
# opens the menu at the pointer, whose last item, clicked, ends the program
# and takes the icon (pure red) off the screen.
# usage: tray_click_test.sh <wine-run> <tray_click_program.exe> <work dir>
set -u
wine_run=$1 program=$2 work=$3
rm -rf "$work"
mkdir -p "$work"

"$wine_run" --restart-server

# The desktop's explorer starts the program there and stays after it.
"$wine_run" explorer /desktop=velinor-tray,640x480 "$program" >"$work/events" 2>"$work/stderr" &
explorer_pid=$!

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

# Red pixels on the screen in the icon's slot around X Y.
red_pixels() {
  import -window root -crop "16x16+$(($1 - 8))+$(($2 - 8))" -depth 8 txt:- |
    grep -c "#FF0000"
}

failed=0
if wait_for "shown yes" && wait_for "icon [0-9]* [0-9]*"; then
  set -- $(tr -d '\r' <"$work/events" | sed -n 's/^icon //p')
  sleep 1
  [ "$(red_pixels "$1" "$2")" -gt 100 ] || { echo "the icon is not on the screen at $1 $2"; failed=1; }
  xdotool mousemove "$1" "$2"
  wait_for "move" || failed=1
  xdotool click 1
  wait_for "click left released" || failed=1
  xdotool click 3
  wait_for "click right released" || failed=1
  # The menu opens with its lower-left corner at the pointer (moved left as
  # far as the screen's edge asks): its last item is just above.
  sleep 0.5
  xdotool mousemove "$1" "$(($2 - 8))" click 1
  wait_for "chosen quit" || failed=1
  wait_for "ended" || failed=1
  sleep 1
  [ "$(red_pixels "$1" "$2")" -eq 0 ] || { echo "the icon stayed on the screen"; failed=1; }
else
  failed=1
fi
kill "$explorer_pid" 2>/dev/null
wait "$explorer_pid" 2>/dev/null

tr -d '\r' <"$work/events" >"$work/events.txt"
for line in "click left pressed" "click right pressed"; do
  grep -qx "$line" "$work/events.txt" || { echo "no \"$line\""; failed=1; }
done
if grep -q "^chosen \(open\|hide\)" "$work/events.txt"; then
  echo "an item other than the last was chosen"; failed=1
fi
if [ "$failed" -ne 0 ]; then
  echo "program output:"; cat "$work/events.txt" "$work/stderr"
fi
exit "$failed"
