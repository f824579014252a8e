#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quorvel need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    nlohmann-json3-dev libfmt-dev libcli11-dev
    libboost-dev libsqlite3-dev libsodium-dev libssl-dev openssl
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev fonts-dejavu-core ccache
    chromium # the operator dashboard's browser test (headless)
    xdg-utils # xdg-open: the store and feedback links open in the system's browser
    libsystemd-dev dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
else
    echo "setup: all packages present"
fi
