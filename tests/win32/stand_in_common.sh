# Sourced by the tests that run the Windows program beside the stand-in
# runtime: the program and the stand-in copied into a work folder, a run that
# plays a file of steps, and checks of the stand-in's log lines.
# The caller sets wine_run, program, loader and work, and failed=0.

rm -rf "$work" && mkdir -p "$work"
cp "$program" "$work/velinor.exe"
cp "$loader" "$work/WebView2Loader.dll"

# The Windows name of a file of this machine (Wine's drive Z: is the root).
windows_path() {
  printf 'Z:%s' "$1" | tr / '\\'
}

# run_program <name>: plays "$work/<name>.steps" and leaves the status in
# "$work/<name>.status" and the stand-in's lines in "$work/<name>.log".
run_program() {
  VELINOR_STAND_IN_SCRIPT=$(windows_path "$work/$1.steps") \
    timeout 90 "$wine_run" "$work/velinor.exe" >"$work/$1.stdout" 2>"$work/$1.stderr"
  echo "$?" >"$work/$1.status"
  # Windows ends the lines of a text stream with CR LF.
  tr -d '\r' <"$work/$1.stderr" | sed -n 's/^stand-in: //p' >"$work/$1.log"
}

# wait_for <name> <pattern>: waits up to 20 s for a line of the stand-in's log
# in "$work/<name>.stderr", from a program still running, matching <pattern>.
wait_for() {
  i=0
  while [ "$i" -lt 100 ]; do
    tr -d '\r' <"$work/$1.stderr" | grep -qx "stand-in: $2" && return 0
    sleep 0.2
    i=$((i + 1))
  done
  echo "$1: the stand-in never logged \"$2\""
  return 1
}

# expect_line <name> <line>: the run's log has exactly this line.
expect_line() {
  grep -qxF "$2" "$work/$1.log" || { echo "$1: no line \"$2\""; failed=1; }
}

# expect_status <name> <status>
expect_status() {
  [ "$(cat "$work/$1.status")" -eq "$2" ] ||
    { echo "$1: status $(cat "$work/$1.status"), expected $2"; failed=1; }
}

# The log's words after a line's first word(s) <prefix>.
log_value() {
  sed -n "s/^$2 //p" "$work/$1.log" | head -n 1
}

report() {
  if [ "$failed" -ne 0 ]; then
    for name in "$@"; do
      echo "--- $name: standard error"; tr -d '\r' <"$work/$name.stderr"
    done
  fi
  exit "$failed"
}
