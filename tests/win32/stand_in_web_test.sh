#!/bin/sh
# Runs the Windows program beside the stand-in runtime, which raises web view
# events at it: navigations are let through or cancelled by the window's
# filter, new-window requests make no window, downloads go to the Downloads
# folder under a clean name, the local origin answers with the start page, and
# bridge messages get the gate's replies (a dropped call its id alone).
# usage: stand_in_web_test.sh <wine-run> <velinor.exe> <stand_in_loader.dll> <start page> <work dir>
set -u
wine_run=$1 program=$2 loader=$3 start_page=$4 work=$5
failed=0
. "$(dirname "$0")/stand_in_common.sh"
"$wine_run" --restart-server

# The window's own navigations: only https on the service's two hosts.
navigations='
https://www.velinor.sk/documents/create allowed
https://velinor.sk/a?b=c allowed
https://www.velinor.sk:443/help allowed
http://www.velinor.sk/ cancelled
http://velinor.sk/ cancelled
https://other.example.org/ cancelled
https://www.velinor.sk.example.org/ cancelled
https://evilvelinor.sk/ cancelled
https://velinor.sk@other.example.org/ cancelled
https://velinor.localhost/ cancelled
velinor://localhost/index.html cancelled
file:///C:/windows/win.ini cancelled
javascript:alert(1) cancelled
'
# A frame goes where its page puts it, but never to a file.
frame_navigations='
https://widget.example.net/embed allowed
file:///C:/windows/win.ini cancelled
'
# New-window requests no user made: the service's load in the window, the rest nowhere.
new_windows='
https://www.velinor.sk/help https://www.velinor.sk/help
https://other.example.org/ nothing
file:///C:/windows/win.ini nothing
'
# Address, the runtime's suggested path, and where the program puts the file
# (under the Downloads folder) or "cancelled".
downloads='
https://www.velinor.sk/documents/1/download C:\tmp\zmluva.docx zmluva.docx
blob:https://www.velinor.sk/6f1c0b2e C:\tmp\faktúra<1>:?*|.pdf faktúra1.pdf
data:text/plain,zmluva C:\tmp\download.txt download.txt
http://files.example.net/zmluva.txt C:\tmp\zmluva.txt cancelled
file:///C:/windows/win.ini C:\tmp\win.ini cancelled
'
page=https://www.velinor.sk/documents/create
local=https://velinor.localhost/
wrong_key=00000000000000000000000000000000
# Message, then the exact reply posted back.
messages="
7 {\"cmd\":\"window:show\",\"callback\":9,\"key\":\"@KEY@\"}	$page	7 {\"callback\":9,\"error\":\"Command window:show not allowed by ACL\",\"ok\":false}
8 {\"cmd\":\"save-draft\",\"callback\":\"a\",\"key\":\"@KEY@\"}	$local	8 {\"callback\":\"a\",\"error\":\"Command save-draft not found\",\"ok\":false}
9 {\"cmd\":\"ipc:fetch-channel-data\",\"callback\":1,\"key\":\"@KEY@\",\"headers\":{\"Channel-ID\":\"3\"}}	$page	9 {\"callback\":1,\"error\":\"data not found\",\"ok\":false}
10 {\"cmd\":\"window:show\",\"callback\":9,\"key\":\"$wrong_key\"}	$local	10
11 {\"cmd\":\"window:show\",\"callback\":9,\"key\":\"$wrong_key\"}	$page	11
12 {	$page	12
"

{
  printf "%s\n" "$navigations" | while read -r address verdict; do
    [ -n "$address" ] && echo "navigate $address"
  done
  printf "%s\n" "$frame_navigations" | while read -r address verdict; do
    [ -n "$address" ] && echo "frame-navigate $address"
  done
  printf "%s\n" "$new_windows" | while read -r address loads; do
    [ -n "$address" ] && echo "new-window $address"
  done
  printf "%s\n" "$downloads" | while read -r address suggested placed; do
    [ -n "$address" ] && printf 'download %s %s\n' "$address" "$suggested"
  done
  printf "request %s %s\n" "$local" "$(windows_path "$work/root.body")"
  printf "request %s %s\n" "${local}documents/create" "$(windows_path "$work/create.body")"
  printf "%s\n" "$messages" | while IFS='	' read -r message source reply; do
    [ -n "$message" ] && echo "message $source $message"
  done
  # Not a call: no reply at all.
  echo "message $page 13"
  echo "web-view"
  echo "end-session"
} >"$work/web.steps"
run_program web

expect_status web 0
printf "%s\n" "$navigations" | while read -r address verdict; do
  [ -n "$address" ] && echo "navigation $address $verdict"
done >"$work/expected"
printf "%s\n" "$frame_navigations" | while read -r address verdict; do
  [ -n "$address" ] && echo "frame navigation $address $verdict"
done >>"$work/expected"
if ! grep 'navigation ' "$work/web.log" | diff "$work/expected" - >"$work/navigation.diff"; then
  echo "navigations decided otherwise:"; cat "$work/navigation.diff"; failed=1
fi

printf "%s\n" "$new_windows" | while read -r address loads; do
  [ -n "$address" ] && echo "new window $address handled yes loads $loads"
done >"$work/expected-new-windows"
grep '^new window ' "$work/web.log" | diff "$work/expected-new-windows" - ||
  { echo "new-window requests handled otherwise"; failed=1; }
printf "%s\n" "$downloads" | while read -r address suggested placed; do
  [ -n "$address" ] || continue
  if [ "$placed" = cancelled ]; then
    echo "download $address cancelled"
  else
    printf 'download %s to Downloads\\%s\n' "$address" "$placed"
  fi
done >"$work/expected-downloads"
# The profile's Downloads folder, whatever the user's name.
grep '^download ' "$work/web.log" | sed 's/ to C:\\users\\[^\\]*\\Downloads\\/ to Downloads\\/' |
  diff "$work/expected-downloads" - || { echo "downloads placed otherwise"; failed=1; }

expect_line web "filter https://velinor.localhost/*"
expect_line web "bridge-key yes"
# Both answers the same: the start page, with the two headers and no policy.
if [ "$(grep -c '^response 200 OK$' "$work/web.log")" -ne 2 ]; then
  echo "the local origin did not answer both requests with 200 OK"; failed=1
fi
for header in "Content-Type: text/html" "Access-Control-Allow-Origin: https://www.velinor.sk"; do
  [ "$(grep -c "^header $header" "$work/web.log")" -eq 2 ] ||
    { echo "not both answers carry $header"; failed=1; }
done
if grep -qi '^header content-security-policy' "$work/web.log"; then
  echo "an answer carries a content-security policy"; failed=1
fi
for body in root create; do
  cmp -s "$start_page" "$work/$body.body" || { echo "the $body answer is not the start page"; failed=1; }
done

grep '^reply ' "$work/web.log" >"$work/replies"
printf "%s\n" "$messages" | while IFS='	' read -r message source reply; do
  [ -n "$message" ] && echo "reply $reply"
done >"$work/expected-replies"
echo "reply nothing" >>"$work/expected-replies"
if ! diff "$work/expected-replies" "$work/replies" >"$work/replies.diff"; then
  echo "the bridge replied otherwise:"; cat "$work/replies.diff"; failed=1
fi
report web
