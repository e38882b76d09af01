#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the programs need.
# Non-interactive and idempotent: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config ccache clang-format
  # libraries
  libssl-dev libcurl4-openssl-dev zlib1g-dev libfmt-dev nlohmann-json3-dev
  libfreetype-dev libspng-dev libzip-dev libx11-dev fonts-roboto-unhinted
  # the X11 window system
  libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-xkb-dev libxcb-cursor-dev libxcb-shape0-dev
  libxkbcommon-dev libxkbcommon-x11-dev
  # D-Bus (the tray icon and desktop notifications): sd-bus
  libsystemd-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  nginx-light openssl curl aria2 tinyproxy python3 time
  xvfb xdotool x11-apps imagemagick librsvg2-bin
  # the clipboard tests: another program that copies and pastes
  xclip
  # end-to-end tests: a window manager with the EWMH requests, a compositing manager, cursors
  openbox xcompmgr x11-utils
  # a private session bus for the tray icon and notification tests
  dbus-daemon
  # programs: gdbus sends the taskbar progress signal
  libglib2.0-bin
  # the Debian package: cpack's dependency scan, its checks, the desktop entry's validator
  dpkg-dev fakeroot lintian desktop-file-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# nginx packages start a system service on install; the tests start their own servers.
if command -v systemctl >/dev/null 2>&1; then systemctl stop nginx tinyproxy >/dev/null 2>&1 || true; fi
service nginx stop >/dev/null 2>&1 || true
service tinyproxy stop >/dev/null 2>&1 || true
exit 0
