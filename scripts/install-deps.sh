#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the sample exam need.
set -euo pipefail
packages=(cmake g++ make ninja-build pkg-config
  libsqlite3-dev sqlite3 libpugixml-dev libzip-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zip unzip python3 attr liblnk-utils trash-cli hyperfine time)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
