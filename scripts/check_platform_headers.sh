#!/usr/bin/env bash
# Fails, naming each offending line, when the platform-neutral code (the core
# and the program) includes a platform header: GTK, GDK, GLib, GIO, WebKit,
# libsoup, X11, D-Bus, Windows and its C runtime, or POSIX. Such code belongs
# in a backend.
set -euo pipefail
cd "$(dirname "$0")/.."

neutral_dirs=(src/shell/core src/main)
headers=(
  # GTK, GDK, GLib, GIO, WebKit, libsoup, X11, D-Bus
  'gtk' 'gdk' 'glib' 'gobject/' 'gio' 'gmodule' 'webkit' 'javascriptcore/' 'jsc/' 'libsoup'
  'X11/' 'xcb/' 'dbus' 'libdbusmenu'
  # Windows and its C runtime
  'win[a-z0-9_]*\.h' 'wrl' 'webview2' 'commctrl\.h' 'shellapi\.h' 'shlobj' 'shlwapi\.h'
  'shobjidl' 'shellscalingapi\.h' 'knownfolders\.h' 'objbase\.h' 'combaseapi\.h' 'ole2\.h'
  'oleauto\.h' 'unknwn\.h' 'dwmapi\.h' 'uxtheme\.h' 'versionhelpers\.h' 'psapi\.h'
  'tlhelp32\.h' 'rpc' 'nt[a-z]*\.h' 'io\.h' 'process\.h' 'direct\.h' 'conio\.h' 'tchar\.h'
  'malloc\.h'
  # POSIX and its relatives
  'unistd\.h' 'pthread\.h' 'sys/' 'linux/' 'fcntl\.h' 'dlfcn\.h' 'poll\.h' 'dirent\.h'
  'netinet/' 'arpa/' 'netdb\.h' 'spawn\.h' 'termios\.h' 'pwd\.h' 'grp\.h' 'sched\.h'
  'semaphore\.h' 'syslog\.h' 'libgen\.h' 'glob\.h' 'fnmatch\.h' 'strings\.h' 'utime\.h'
  'execinfo\.h' 'err\.h' 'getopt\.h' 'ucontext\.h' 'aio\.h' 'mqueue\.h' 'regex\.h'
  'wordexp\.h' 'langinfo\.h' 'iconv\.h' 'ftw\.h'
)
alternatives=$(IFS='|'; echo "${headers[*]}")
pattern="^[[:space:]]*#[[:space:]]*(include|include_next|import)[[:space:]]*[<\"]($alternatives)"
pattern+="|__has_include[[:space:]]*\\([[:space:]]*[<\"]($alternatives)"

if offending=$(grep -rniE "$pattern" "${neutral_dirs[@]}"); then
  echo "Platform headers included in platform-neutral code (${neutral_dirs[*]}):" >&2
  echo "$offending" >&2
  exit 1
fi
echo "platform headers: none in ${neutral_dirs[*]}"
