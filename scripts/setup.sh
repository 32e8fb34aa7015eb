#!/usr/bin/env bash
# Installs the Debian packages that are missing. "setup.sh program" installs
# only what building and starting the Linux program needs (scripts/run.sh);
# without it, also what the tests, the Windows cross build and the packaging
# need (scripts/test.sh).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config nlohmann-json3-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libdbusmenu-glib-dev libenchant-2-dev libbrotli-dev libpng-dev
  libsqlite3-dev
  libx11-dev ca-certificates
  # Spelling in the page's text fields: the Slovak dictionary, as the .deb recommends.
  hunspell-sk
  # The page's sandbox, as the .deb depends on it.
  bubblewrap xdg-dbus-proxy
  # Starting it without a display: a virtual one with a window manager, a session bus and a
  # screenshot.
  xvfb xauth openbox x11-utils imagemagick dbus-daemon fonts-dejavu-core
)
if [[ ${1:-} != program ]]; then
  packages+=(
    clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
    xdotool weston openssl libssl-dev
    # Reading the window's own widgets as a screen reader does: the accessibility bus and registry.
    at-spi2-core libatspi2.0-dev
    dpkg-dev file desktop-file-utils appstream lintian
    # The Windows cross build: compilers, GoogleTest's and Brotli's sources (apt-get source
    # needs dpkg-dev), Wine to run its tests, and NSIS for the installer.
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest
    wine wine64 nsis
  )
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_prefix=()
if [[ $(id -u) -ne 0 ]]; then sudo_prefix=(sudo); fi
"${sudo_prefix[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_prefix[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
