#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests, the benchmarks and the demo need.
# Idempotent and non-interactive; run as root (or through sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libxcb1-dev libxkbcommon-dev
  libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev nlohmann-json3-dev
  xvfb xauth xdotool x11-utils xclip trayer imagemagick fonts-roboto openbox
  dbus dbus-x11
  libglib2.0-dev gsettings-desktop-schemas libproxy1-plugin-gsettings dunst
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
      echo "setup.sh: installing needs root and there is no sudo here; as root run:" >&2
      echo "  bash scripts/setup.sh" >&2
      exit 1
    }
    SUDO=(sudo)
  fi
  # Passed through env: sudo drops the caller's environment, and debconf would ask questions.
  apt=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y
       -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold)
  "${apt[@]}" update
  "${apt[@]}" install --no-install-recommends "${missing[@]}"
fi
