#!/usr/bin/env bash
# Installs the .deb of the linux build the way a user would, starts the
# program from PATH on a virtual display, checks that its window carries the
# class its desktop entry names, ends it with SIGTERM and removes the package
# again, checking that none of its files stay behind. Changes the system:
# meant for CI machines, after scripts/test.sh has built the linux preset.
set -euo pipefail
cd "$(dirname "$0")/.."

package_dir=$(mktemp -d)
trap 'rm -rf "$package_dir"' EXIT
cpack --config build/linux/CPackConfig.cmake -G DEB -B "$package_dir" >/dev/null
deb=$(ls "$package_dir"/*.deb)
package=$(dpkg-deb -f "$deb" Package)

echo "== deb: install $(basename "$deb")"
apt-get install -y "$deb" >/dev/null
mapfile -t files < <(dpkg -L "$package" | while read -r path; do [[ -f $path ]] && echo "$path"; done)
entry=$(printf '%s\n' "${files[@]}" | grep '/usr/share/applications/.*\.desktop$')
window_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
executable=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")

echo "== deb: start $executable from PATH, expect a window of class $window_class"
export window_class executable
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c '
  set -euo pipefail
  home=$(mktemp -d)
  HOME=$home "$executable" 2>"$home/stderr" &
  program=$!
  if ! timeout 60 xdotool search --sync --onlyvisible --class "^${window_class}\$" >/dev/null; then
    echo "no window of class $window_class appeared"; cat "$home/stderr"; exit 1
  fi
  kill -TERM "$program"
  status=0
  wait "$program" || status=$?
  rm -rf "$home"
  if ((status != 0)); then echo "the program ended with $status after SIGTERM"; exit 1; fi
'

echo "== deb: remove"
apt-get remove -y "$package" >/dev/null
left=()
for path in "${files[@]}"; do
  [[ -e $path ]] && left+=("$path")
done
if ((${#left[@]} > 0)); then
  printf 'left behind after removal: %s\n' "${left[@]}"
  exit 1
fi
echo "deb: installed, started with its window class, ended on SIGTERM with 0, removed cleanly"
