#!/bin/sh
# Runs the Windows program beside the stand-in runtime, whose page shows
# notifications: each becomes the notification icon's balloon with its title
# and text, a click on it shows the hidden window and tells the page, one
# balloon at a time (a new one closes the one before, one of the same tag
# takes its place), a timeout, the page closing it and the page leaving
# close it, and without an icon the page hears it closed.
# usage: stand_in_notification_test.sh <wine-run> <velinor.exe> <stand_in_loader.dll> <work dir>
set -u
wine_run=$1 program=$2 loader=$3 work=$4
failed=0
. "$(dirname "$0")/stand_in_common.sh"
"$wine_run" --restart-server

shown="window visible yes minimised no foreground yes controller-visible yes"
hidden="window visible no minimised no foreground no controller-visible no"
# The program's own icon, large, on every balloon shown.
balloon() {
  printf 'tray modify no-image info "%s" "%s" user large balloon-image taken\n' "$1" "$2"
}
removed='tray modify no-image info "" "" none no-balloon-image taken'

cat >"$work/notify.steps" <<'STEPS'
close
window
notification Nová správa|Peter vám poslal dokument.|
window
tray NIN_BALLOONUSERCLICK
window
notification Prvá|Text prvej|správy
notification Druhá|Text druhej|správy
notification Tretia|Text tretej|
tray NIN_BALLOONTIMEOUT
notification Štvrtá|Text štvrtej|
notification-close Štvrtá
notification Piata|Text piatej|
navigate https://www.velinor.sk/documents/create
area refuses
taskbar-created
notification Šiesta|Text šiestej|
area takes
end-session
STEPS
{
  echo "$hidden"
  balloon "Nová správa" "Peter vám poslal dokument."
  echo "notification Nová správa show"
  echo "notification Nová správa handled yes"
  echo "$hidden"
  echo "notification Nová správa click"
  echo "notification Nová správa close"
  echo "$shown"
  balloon Prvá "Text prvej"
  echo "notification Prvá show"
  echo "notification Prvá handled yes"
  # The same tag: in its place, with nothing said to the page of the one before.
  balloon Druhá "Text druhej"
  echo "notification Druhá show"
  echo "notification Druhá handled yes"
  balloon Tretia "Text tretej"
  echo "notification Tretia show"
  echo "notification Druhá close"
  echo "notification Tretia handled yes"
  echo "notification Tretia close"
  balloon Štvrtá "Text štvrtej"
  echo "notification Štvrtá show"
  echo "notification Štvrtá handled yes"
  echo "notification Štvrtá close-requested"
  echo "$removed"
  balloon Piata "Text piatej"
  echo "notification Piata show"
  echo "notification Piata handled yes"
  # The page's document went: its balloon with it.
  echo "$removed"
  # No icon in the area: shown and closed at once for the page, rather than never answered.
  echo "notification Šiesta show"
  echo "notification Šiesta close"
  echo "notification Šiesta handled yes"
} >"$work/expected"
run_program notify

expect_status notify 0
grep -e '^window ' -e '^notification ' -e '^tray modify ' "$work/notify.log" >"$work/seen"
if ! diff "$work/expected" "$work/seen" >"$work/notify.diff"; then
  echo "the balloon and what the page heard, expected and seen:"; cat "$work/notify.diff"; failed=1
fi
expect_line notify "tray add tip Velinor image refused"
report notify
