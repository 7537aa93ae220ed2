#!/usr/bin/env bash
# The whole test suite: installs what it needs, builds with warnings as
# errors, runs CTest, builds the Debian package, installs it and grades the
# sample exam with the installed copy, then builds and runs the suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# ccache, when present, keeps the second build and repeated runs short.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPINGFEN_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# The package, installed as an operator would, grades the sample exam.
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
(cd build && rm -f pingfen_*.deb && cpack -G DEB >/dev/null && ls pingfen_*.deb)
(cd build && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --reinstall ./pingfen_*.deb >/dev/null)
scripts/run-sample.sh --installed
# The organiser's score service: its own package, installed with its Depends.
(cd build && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --reinstall "$(../tools/score-service/build-deb.sh .)" >/dev/null && score-service --version)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPINGFEN_SANITIZE=ON -DPINGFEN_BENCH=OFF -DPINGFEN_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build-asan -j "$jobs"
# The browser-engine tests (label xvfb) run in the first build only: Chromium
# inside Qt WebEngine is not instrumented.
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" -LE xvfb)

# A short fuzzing smoke: a clang build of the fuzz targets alone (and the
# libraries they link), each run for a few seconds from its seed corpus.
scripts/fuzz-smoke.sh
