#!/bin/sh
# Runs the Windows program where no web view runtime exists, reads its dialog
# back, clicks its link with the real pointer, and checks that the address went
# to the user's handler for it (a recorder standing in) while the dialog stays
# open; then closes it and checks the program's report and status.
# usage: missing_runtime_test.sh <wine-run> <velinor.exe> <dialog_probe.exe> <url_recorder.exe> <work dir>
set -u
wine_run=$1 program=$2 probe=$3 recorder=$4 work=$5
rm -rf "$work" && mkdir -p "$work"
"$wine_run" --restart-server

# The Windows name of a file of this machine (Wine's drive Z: is the root).
windows_path() {
  printf 'Z:%s' "$1" | tr / '\\'
}

. "$(dirname "$0")/https_recorder.sh"

# Bounded: a dialog left open would hold the test to its time-out.
timeout 90 "$wine_run" "$program" >"$work/stdout" 2>"$work/stderr" &
program_pid=$!
"$wine_run" "$probe" Error 60 --link >"$work/dialog"
probe_status=$?

failed=0
address="https://developer.microsoft.com/microsoft-edge/webview2/"
if [ "$probe_status" -ne 0 ]; then
  echo "the dialog or its link was not found"; failed=1
else
  # How the texts are split over controls is the system's; each must be there whole.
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

  set -- $(sed -n 's/^link\t//p' "$work/dialog" | tr -d '\r')
  xdotool mousemove "$1" "$2" click 1
  i=0
  while [ ! -s "$work/opened" ] && [ "$i" -lt 100 ]; do
    sleep 0.2
    i=$((i + 1))
  done
  if [ "$(cat "$work/opened" 2>/dev/null)" != "$address" ]; then
    echo "the handler was given \"$(cat "$work/opened" 2>/dev/null)\", expected \"$address\""
    failed=1
  fi
fi
# Closes the dialog: it must still be there after the click.
if ! "$wine_run" "$probe" Error 5 >/dev/null; then
  echo "the dialog did not stay open after its link was clicked"; failed=1
fi
wait "$program_pid"
status=$?

if [ "$status" -ne 101 ]; then
  echo "status $status, expected 101"; failed=1
fi
report="Failed to setup app: error encountered during setup hook: the WebView2 Runtime is not installed for the current user"
# Windows ends the lines of a text stream with CR LF.
if ! tr -d '\r' <"$work/stderr" | grep -qxF "$report"; then
  echo "standard error lacks the report:"; cat "$work/stderr"; failed=1
fi
exit "$failed"
