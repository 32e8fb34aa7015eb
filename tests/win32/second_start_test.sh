#!/bin/sh
# Starts the Windows program twice where no web view runtime exists: the first
# start claims the instance and waits in its missing-runtime dialog; the second
# start hands over to it and ends with 0 while the first keeps running.
# usage: second_start_test.sh <wine-run> <velinor.exe> <dialog_probe.exe> <work dir>
set -u
wine_run=$1 program=$2 probe=$3 work=$4
mkdir -p "$work"
"$wine_run" --restart-server

timeout 90 "$wine_run" "$program" >"$work/first.stdout" 2>"$work/first.stderr" &
first_pid=$!
failed=0
if ! "$wine_run" "$probe" Error 60 --keep >/dev/null; then
  echo "the first start showed no dialog"; failed=1
fi
timeout 30 "$wine_run" "$program" >"$work/second.stdout" 2>"$work/second.stderr"
second_status=$?
if [ "$second_status" -ne 0 ]; then
  echo "the second start ended with $second_status, expected 0:"; cat "$work/second.stderr"; failed=1
fi
if ! kill -0 "$first_pid" 2>/dev/null; then
  echo "the first start did not keep running"; failed=1
fi
"$wine_run" "$probe" Error 10 >/dev/null
wait "$first_pid"
first_status=$?
if [ "$first_status" -ne 101 ]; then
  echo "the first start ended with $first_status, expected 101"; failed=1
fi
exit "$failed"
