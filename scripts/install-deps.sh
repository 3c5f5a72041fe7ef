#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tool need, when any is missing.
# Runs as root, or through sudo when it is available.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  qt6-base-dev libgl-dev libudev-dev
  libgtest-dev libgmock-dev
  fonts-dejavu-core
  xvfb xauth
  ser2net            # a WiFi serial bridge in front of the simulated module (tests, bench, test-windows)
  clang libclang-rt-14-dev
  # make package / make test-package: man pages, icon sizes, the .deb and its checks
  help2man librsvg2-bin dpkg-dev file desktop-file-utils appstream groff-base
)
# The Windows build (make windows, make test-windows): mingw-w64's C++ cross compiler
# (its posix thread model gives std::thread) and Wine's 64-bit loader alone, so no i386
# architecture; googletest's sources for Windows come with libgtest-dev above.
packages+=(g++-mingw-w64-x86-64 mingw-w64 wine64)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run() { "$@"; }
elif command -v sudo >/dev/null 2>&1; then
  run() { sudo "$@"; }
else
  echo "Missing packages (${missing[*]}) and no root rights: run 'make deps' as root." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
run apt-get update -qq
run apt-get install -y -qq --no-install-recommends "${missing[@]}"
