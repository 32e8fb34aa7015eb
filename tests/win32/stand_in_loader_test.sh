#!/bin/sh
# Runs the Windows program beside the stand-in loader, told to report a runtime
# and then fails the web view environment from the message loop: the program
# asks for its data in the local application data folder, three times, shows
# no dialog, and ends with the setup report and 101.
# usage: stand_in_loader_test.sh <wine-run> <velinor.exe> <stand_in_loader.dll> <work dir>
set -u
wine_run=$1 program=$2 loader=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
"$wine_run" --restart-server
cp "$program" "$work/velinor.exe"
cp "$loader" "$work/WebView2Loader.dll"

VELINOR_STAND_IN_ENVIRONMENT=fail timeout 90 "$wine_run" "$work/velinor.exe" >"$work/stdout" 2>"$work/stderr"
status=$?
# Windows ends the lines of a text stream with CR LF.
tr -d '\r' <"$work/stderr" >"$work/stderr.txt"

failed=0
if [ "$status" -ne 101 ]; then
  echo "status $status, expected 101"; failed=1
fi
if ! grep -qE '^stand-in: user data folder [A-Z]:\\users\\[^\\]+\\AppData\\Local\\sk\.orvalis\.velinor$' \
     "$work/stderr.txt"; then
  echo "the environment was not asked for in %LOCALAPPDATA%\\sk.orvalis.velinor"; failed=1
fi
# Tried three times, as the runtime's documentation asks, before giving up.
if [ "$(grep -c '^stand-in: user data folder ' "$work/stderr.txt")" -ne 3 ]; then
  echo "the environment was not asked for three times"; failed=1
fi
report="Failed to setup app: error encountered during setup hook: cannot create the web view environment: "
if ! grep -qF "$report" "$work/stderr.txt"; then
  echo "standard error lacks the report"; failed=1
fi
[ "$failed" -eq 0 ] || cat "$work/stderr.txt"
exit "$failed"
