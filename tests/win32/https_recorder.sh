# Sourced by the tests that see what the program hands the system's handler
# of https addresses. Wine's classes root is the machine's alone, so the
# recorder takes the place of the machine's handler, appending each address
# to "$work/opened"; the prefix is shared with other tests, so that handler
# is put back however the test ends.
# The caller sets wine_run, recorder and work, and has windows_path.

handler='HKLM\Software\Classes\https'
"$wine_run" reg export "$handler" "$(windows_path "$work/handler.reg")" /y >/dev/null || exit 1
trap '"$wine_run" reg import "$(windows_path "$work/handler.reg")" >/dev/null' EXIT
trap 'exit 1' HUP INT TERM
"$wine_run" reg add "$handler\\shell\\open\\command" /ve /f \
  /d "\"$(windows_path "$recorder")\" \"$(windows_path "$work/opened")\" \"%1\"" >/dev/null
