#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quorvel need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format
    clang libclang-rt-14-dev # the sanitizer builds and the fuzzers (ASan, UBSan, TSan, libFuzzer)
    lld # the linker
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    nlohmann-json3-dev libfmt-dev libcli11-dev
    libboost-dev libsqlite3-dev libsodium-dev libssl-dev openssl
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev fonts-dejavu-core ccache
    chromium # the operator dashboard's browser test (headless)
    xdg-utils # xdg-open: the store and feedback links open in the system's browser
    libsystemd-dev dbus-daemon
    libpq-dev  # the server's PostgreSQL client
    postgresql # initdb and pg_ctl: the server tests start a throw-away cluster of their own
    libhiredis-dev redis-server # several server nodes share presence through Redis; tests start their own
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

# The server tests start a throw-away PostgreSQL cluster of their own; the one the package
# creates and starts on installation would only sit there, so a freshly installed one is
# stopped (and left for the machine's owner to use or drop).
if [[ " ${missing[*]} " == *" postgresql "* ]] && command -v pg_lsclusters >/dev/null; then
    pg_lsclusters -h 2>/dev/null | while read -r version name _; do
        "${sudo_cmd[@]}" pg_ctlcluster "$version" "$name" stop 2>/dev/null || true
    done
fi
