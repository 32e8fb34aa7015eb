#!/bin/sh
# Clicks the Windows program's notification icon with the real pointer in the
# taskbar of a Wine desktop of its own, the program beside the stand-in
# runtime: a left click shows the hidden window, a right click opens the menu
# at the pointer, whose last item, clicked, ends the program with 0 and takes
# the icon away.
# usage: tray_click_test.sh <wine-run> <velinor.exe> <stand_in_loader.dll> <work dir>
set -u
wine_run=$1 program=$2 loader=$3 work=$4
failed=0
. "$(dirname "$0")/stand_in_common.sh"
"$wine_run" --restart-server

printf '%s\n' watch close icon >"$work/click.steps"
: >"$work/click.stderr"
# The desktop's explorer starts the program there and stays after it; the
# desktop holds the window above its taskbar.
VELINOR_STAND_IN_SCRIPT=$(windows_path "$work/click.steps") \
  "$wine_run" explorer /desktop=velinor-tray,1600x1000 "$work/velinor.exe" \
  >"$work/click.stdout" 2>"$work/click.stderr" &
explorer_pid=$!

if wait_for click "event hidden" && wait_for click "icon [0-9]* [0-9]*"; then
  set -- $(tr -d '\r' <"$work/click.stderr" | sed -n 's/^stand-in: icon //p')
  sleep 1
  xdotool mousemove "$1" "$2" click 1
  wait_for click "event shown" || failed=1
  xdotool click 3
  # The menu opens with its lower-left corner at the pointer (moved left as
  # far as the screen's edge asks): its last item is just above.
  sleep 0.5
  xdotool mousemove "$1" "$(($2 - 8))" click 1
  wait_for click "tray delete taken" || failed=1
else
  failed=1
fi
kill "$explorer_pid" 2>/dev/null
wait "$explorer_pid" 2>/dev/null
tr -d '\r' <"$work/click.stderr" | sed -n 's/^stand-in: //p' >"$work/click.log"
if [ "$(grep '^event ' "$work/click.log" | head -n 2 | tr '\n' ' ')" != "event hidden event shown " ]; then
  echo "the window was not hidden and then shown again"; failed=1
fi
report click
