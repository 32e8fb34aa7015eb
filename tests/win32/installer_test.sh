#!/bin/sh
# Installs the program silently into a fresh Wine prefix, checks the files, the
# Start-menu shortcut and the uninstall entry, starts the program twice from
# the shortcut's target (without a web view runtime the first shows its
# missing-runtime dialog; the second hands over), uninstalls silently and
# checks that nothing installed is left and that the profile folder is kept;
# then installs once more by hand and lets the last page start the program.
# usage: installer_test.sh <wine> <wineserver> <setup.exe> <velinor.exe> <loader.dll>
#                          <dialog_probe.exe> <shell_link_read.exe> <work dir>
set -u
wine=$1 wineserver=$2 installer=$3 program=$4 loader=$5 probe=$6 link_reader=$7 work=$8

identifier=sk.orvalis.velinor
key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$identifier"

failed=0
fail() { echo "$*"; failed=1; }
[ -f "$installer" ] || { echo "no installer at $installer: build the target installer"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
# Menu entries for the host stay off: the shortcut is only looked at here.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
env -u DISPLAY "$wine" wineboot --init >"$work/wineboot.log" 2>&1
"$wineserver" -w

windows_variable() { "$wine" cmd /c echo "%$1%" </dev/null | tr -d '\r'; }
unix_path() { "$wine" winepath -u "$1" </dev/null 2>/dev/null; }
local_app_data=$(windows_variable LOCALAPPDATA)
app_data=$(windows_variable APPDATA)
install_dir="$local_app_data\\Programs\\Velinor"
shortcut="$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Velinor.lnk"
unix_install_dir=$(unix_path "$install_dir")
unix_shortcut=$(unix_path "$shortcut")

# A profile the program would have made: the uninstaller must leave it.
profile=$(unix_path "$local_app_data\\$identifier")
mkdir -p "$profile/EBWebView"
echo kept >"$profile/EBWebView/Local State"

# Everything in the prefix's drive except temporary files, which Wine and the
# uninstaller's copy of itself leave behind.
temp=./$(realpath --relative-to="$WINEPREFIX/drive_c" "$(unix_path "$(windows_variable TEMP)")")
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -path "$temp" -prune -o -print | sort)
}
snapshot >"$work/before"

"$wine" "$installer" /S </dev/null >"$work/install.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the installer ended with $status"
"$wineserver" -w

for pair in "$program:velinor.exe" "$loader:WebView2Loader.dll"; do
  cmp -s "${pair%%:*}" "$unix_install_dir/${pair#*:}" || fail "${pair#*:} is not installed as built"
done
[ -f "$unix_install_dir/uninstall.exe" ] || fail "no uninstaller in $unix_install_dir"

# The shortcut, read back from its file.
if "$wine" "$link_reader" "$shortcut" </dev/null >"$work/shortcut" 2>&1; then
  tr -d '\r' <"$work/shortcut" >"$work/shortcut.txt"
  field() { sed -n "s/^$1	//p" "$work/shortcut.txt"; }
  target=$(field target)
  [ "$target" = "$install_dir\\velinor.exe" ] || fail "the shortcut points at \"$target\""
  [ "$(field icon_location)" = "$install_dir\\velinor.exe" ] ||
    fail "the shortcut's icon is \"$(field icon_location)\""
  [ "$(field icon_index)" = 0 ] || fail "the shortcut's icon index is $(field icon_index)"
else
  fail "no readable shortcut at $shortcut: $(cat "$work/shortcut")"
  target="$install_dir\\velinor.exe"
fi

# The entry in the user's list of apps, value by value and nothing besides.
"$wine" reg query "$key" </dev/null 2>/dev/null | tr -d '\r' | grep '^    ' >"$work/registry"
cat >"$work/registry.expected" <<VALUES
    DisplayName    REG_SZ    Velinor
    DisplayIcon    REG_SZ    $install_dir\\velinor.exe,0
    DisplayVersion    REG_SZ    1.0.0
    Publisher    REG_SZ    ORVALIS s. r. o.
    UninstallString    REG_SZ    "$install_dir\\uninstall.exe"
    QuietUninstallString    REG_SZ    "$install_dir\\uninstall.exe" /S
    InstallLocation    REG_SZ    $install_dir
    NoModify    REG_DWORD    0x1
    NoRepair    REG_DWORD    0x1
VALUES
sort -o "$work/registry.expected" "$work/registry.expected"
sort -o "$work/registry" "$work/registry"
if ! cmp -s "$work/registry.expected" "$work/registry"; then
  fail "the uninstall entry differs:"; diff "$work/registry.expected" "$work/registry"
fi

# Started from the shortcut's target: with no runtime it shows its dialog,
# then fails its setup with 101. A second start meanwhile hands over to it
# and ends with 0, leaving the first alone.
"$wine" "$target" </dev/null >/dev/null 2>"$work/program.stderr" &
program_pid=$!
"$wine" "$probe" Error 60 --keep </dev/null >"$work/dialog"
probe_status=$?
[ "$probe_status" -eq 0 ] || fail "the installed program showed no missing-runtime dialog"
grep -qF "Could not find the WebView2 Runtime." "$work/dialog" ||
  fail "the dialog is not the missing-runtime one: $(cat "$work/dialog")"
timeout 30 "$wine" "$target" </dev/null >/dev/null 2>"$work/second.stderr"
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with $status, expected 0"
kill -0 "$program_pid" 2>/dev/null || fail "the first start did not keep running"
"$wine" "$probe" Error 10 </dev/null >/dev/null
wait "$program_pid"
status=$?
[ "$status" -eq 101 ] || fail "the installed program ended with $status, expected 101"

# The uninstaller copies itself away to delete its folder and returns at once;
# the server ends once that copy has.
"$wine" "$(unix_path "$install_dir\\uninstall.exe")" /S </dev/null >"$work/uninstall.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the uninstaller ended with $status"
"$wineserver" -w

snapshot >"$work/after"
if ! cmp -s "$work/before" "$work/after"; then
  fail "the uninstaller left a difference in the prefix:"; diff "$work/before" "$work/after"
fi
[ -f "$unix_shortcut" ] && fail "the shortcut is left"
"$wine" reg query "$key" </dev/null >/dev/null 2>&1 && fail "the uninstall entry is left"
[ "$(cat "$profile/EBWebView/Local State" 2>/dev/null)" = kept ] || fail "the profile folder is gone"

# Installed by hand, with Enter on each page: the last page offers to start
# the program and, left ticked, starts it.
"$wine" "$installer" </dev/null >/dev/null 2>&1 &
installer_pid=$!
if timeout 30 xdotool search --sync --onlyvisible --name "Velinor" >/dev/null; then
  sleep 1
  xdotool key Return
  i=0
  until [ -f "$unix_install_dir/uninstall.exe" ] || [ "$i" -ge 100 ]; do sleep 0.2; i=$((i + 1)); done
  sleep 2
  xdotool key Return
  "$wine" "$probe" Error 60 </dev/null >/dev/null ||
    fail "the installer's last page did not start the program"
else
  fail "the installer showed no window"
fi
wait "$installer_pid"
status=$?
[ "$status" -eq 0 ] || fail "the installer run by hand ended with $status"
exit "$failed"
