#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the sample exam need.
set -euo pipefail
packages=(cmake g++ make ninja-build pkg-config
  libsqlite3-dev sqlite3 libpugixml-dev libzip-dev zlib1g-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zip unzip python3 attr liblnk-utils trash-cli hyperfine time ccache
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
  fonts-noto-cjk xvfb xauth dbus-x11 at-spi2-core python3-xlib openbox
  libcurl4-openssl-dev python3-spyne python3-cryptography clang libclang-rt-14-dev
  python3-gunicorn python3-psycopg2 postgresql
  # headless browser that renders the batch report in a test
  chromium
  # the batch's scores.xlsx; its statistics checked against numpy and scipy
  libxlsxwriter-dev python3-numpy python3-scipy)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Ruffle, the Flash Player emulator of the demonstration player, from npm,
# pinned (with its checksum) by package-lock.json. npm ci installs exactly
# that; --ignore-scripts runs nothing from the package.
if ! command -v npm >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq nodejs npm >/dev/null
fi
(cd "$(dirname "$0")/../src/demoplayer/ruffle" && npm ci --ignore-scripts --no-audit --no-fund)
