#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs.
#   scripts/install-deps.sh            the build, the whole test suite, the
#                                      package and the sample exam
#   scripts/install-deps.sh --sample   only what building and grading the
#                                      sample exam needs (scripts/run-sample.sh)
# Runs apt-get as root, through sudo otherwise (when there is one).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=all
case "${1:-}" in
  "") ;;
  --sample) mode=sample ;;
  *) echo "usage: $0 [--sample]" >&2; exit 64 ;;
esac

# The build and a run of the sample (a window run included).
sample_packages=(cmake g++ ninja-build pkg-config ccache
  libsqlite3-dev sqlite3 libpugixml-dev libzip-dev zlib1g-dev nettle-dev libicu-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev qt6-base-dev qt6-base-dev-tools fonts-noto-cjk)
# The rest of the test suite, the benchmarks, the package's man pages and the
# demonstration player.
test_packages=(libbenchmark-dev
  zip unzip python3 attr liblnk-utils trash-cli hyperfine time
  qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
  xvfb xauth dbus-x11 at-spi2-core python3-xlib openbox
  python3-cryptography clang libclang-rt-14-dev
  python3-gunicorn python3-psycopg2 postgresql python3-lxml python3-zeep nginx-light
  scdoc desktop-file-utils appstream
  # ImageMagick's import photographs the demonstration player
  imagemagick
  # headless browser that renders the batch report in a test
  chromium
  # the batch's scores.xlsx; its statistics checked against numpy and scipy
  libxlsxwriter-dev python3-numpy python3-scipy)
packages=("${sample_packages[@]}")
[ "$mode" = all ] && packages+=("${test_packages[@]}")

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: not root and no sudo: install as root: apt-get install ${packages[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "== installing ${#missing[@]} Debian packages: ${missing[*]}"
  "${SUDO[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq "${missing[@]}" \
    >/tmp/pingfen-apt.log 2>&1 ||
    { cat /tmp/pingfen-apt.log >&2; exit 1; }
  echo "   done (apt-get's output: /tmp/pingfen-apt.log)"
fi
[ "$mode" = sample ] && exit 0

# Ruffle, the Flash Player emulator of the demonstration player, from npm,
# pinned (with its checksum) by package-lock.json. npm ci installs exactly
# that; --ignore-scripts runs nothing from the package.
if ! command -v npm >/dev/null 2>&1; then
  echo "== installing nodejs and npm (for Ruffle)"
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq nodejs npm >/dev/null
fi
echo "== installing Ruffle from npm (src/demoplayer/ruffle/package-lock.json)"
(cd src/demoplayer/ruffle && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
