#!/bin/sh
# Starts the Windows program a second time while the first, beside the
# stand-in runtime, has its window hidden: the second start ends with 0
# without a web view of its own, and the first shows and focuses its window,
# as "Otvoriť Velinor" does, and ends with 0 when the session ends.
# usage: stand_in_second_start_test.sh <wine-run> <velinor.exe> <stand_in_loader.dll> <work dir>
set -u
wine_run=$1 program=$2 loader=$3 work=$4
failed=0
. "$(dirname "$0")/stand_in_common.sh"
"$wine_run" --restart-server

# The pause leaves the second start its time.
printf '%s\n' watch close 'pause 15000' window end-session >"$work/first.steps"
: >"$work/first.stderr"
VELINOR_STAND_IN_SCRIPT=$(windows_path "$work/first.steps") \
  timeout 90 "$wine_run" "$work/velinor.exe" >"$work/first.stdout" 2>"$work/first.stderr" &
first_pid=$!
if wait_for first "event hidden"; then
  timeout 60 "$wine_run" "$work/velinor.exe" >"$work/second.stdout" 2>"$work/second.stderr"
  echo "$?" >"$work/second.status"
  tr -d '\r' <"$work/second.stderr" | sed -n 's/^stand-in: //p' >"$work/second.log"
  expect_status second 0
  # It handed over before asking for a web view.
  if grep -q '^user data folder' "$work/second.log"; then
    echo "the second start made a web view"; failed=1
  fi
  wait_for first "event shown" || failed=1
else
  failed=1
fi
wait "$first_pid"
echo "$?" >"$work/first.status"
tr -d '\r' <"$work/first.stderr" | sed -n 's/^stand-in: //p' >"$work/first.log"
expect_status first 0
expect_line first "window visible yes minimised no foreground yes controller-visible yes"
report first second
