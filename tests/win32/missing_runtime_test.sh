#!/bin/sh
# Runs the Windows program where no web view runtime exists, reads its dialog
# back, closes it, and checks the program's report and status.
# usage: missing_runtime_test.sh <wine-run> <velinor.exe> <dialog_probe.exe> <work dir>
set -u
wine_run=$1 program=$2 probe=$3 work=$4
mkdir -p "$work"
"$wine_run" --restart-server

# Bounded: a dialog left open would hold the test to its time-out.
timeout 90 "$wine_run" "$program" >"$work/stdout" 2>"$work/stderr" &
program_pid=$!
"$wine_run" "$probe" Error 60 >"$work/dialog"
probe_status=$?
wait "$program_pid"
status=$?

failed=0
if [ "$probe_status" -ne 0 ]; then
  echo "the dialog was not found"; failed=1
else
  # How the texts are split over controls is the system's; each must be there whole.
  address="https://developer.microsoft.com/microsoft-edge/webview2/"
  for text in "owner	none" \
              "Could not find the WebView2 Runtime." \
              "Make sure it is installed or download it from " \
              "<A HREF=\"$address\">$address</A>" \
              "You may have it installed on another user account, but it is not available for this one." \
              "OK"; do
    if ! grep -qF "$text" "$work/dialog"; then
      echo "the dialog lacks: $text"; failed=1
    fi
  done
  [ "$failed" -eq 0 ] || cat "$work/dialog"
fi
if [ "$status" -ne 101 ]; then
  echo "status $status, expected 101"; failed=1
fi
report="Failed to setup app: error encountered during setup hook: the WebView2 Runtime is not installed for the current user"
# Windows ends the lines of a text stream with CR LF.
if ! tr -d '\r' <"$work/stderr" | grep -qxF "$report"; then
  echo "standard error lacks the report:"; cat "$work/stderr"; failed=1
fi
exit "$failed"
