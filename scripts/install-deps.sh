#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages.
set -eu
packages=(cmake make g++ pkg-config qtbase5-dev qtbase5-dev-tools qtbase5-private-dev libqt5svg5-dev qttools5-dev
          qttools5-dev-tools xvfb xauth libbenchmark-dev
          dpkg-dev file lintian fonts-dejavu-core
          clang libclang-rt-dev clang-format
          dbus at-spi2-core python3-pyatspi
          orca speech-dispatcher
          libsqlite3-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
else
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
