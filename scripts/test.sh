#!/usr/bin/env bash
# The whole test suite: installs what it needs, builds with warnings as
# errors, runs CTest, builds the Debian package, installs it on a purged
# machine and grades the sample exam with the installed copy, then builds and
# runs the suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
#
# Every step prints one line; its whole output goes to out/test-logs/<step>.log.
# A step that fails shows what failed in full (the failing tests' output, the
# compiler's errors) and ends the script; a summary of the steps comes last.
set -euo pipefail
cd "$(dirname "$0")/.."
logs=$PWD/out/test-logs
rm -rf "$logs"
mkdir -p "$logs"
jobs=${JOBS:-$(nproc)}  # JOBS= for a shared machine
summary=()
script_start=$SECONDS

print_summary() {
  echo
  echo "== summary ($((SECONDS - script_start)) s; logs in $logs)"
  printf '   %s\n' "${summary[@]}"
}

# step NAME COMMAND...: runs COMMAND with its output in NAME.log.
step() {
  local name=$1
  shift
  local log=$logs/$name.log start=$SECONDS
  printf '== %-22s ' "$name"
  if "$@" >"$log" 2>&1; then
    local line
    line=$(summary_of "$name" "$log" || true)
    echo "ok, $((SECONDS - start)) s${line:+, $line}"
    summary+=("$(printf '%-22s ok    %5d s  %s' "$name" $((SECONDS - start)) "$line")")
    return 0
  fi
  echo "FAILED after $((SECONDS - start)) s: $log"
  summary+=("$(printf '%-22s FAILED %4d s' "$name" $((SECONDS - start)))")
  show_failure "$log"
  print_summary
  exit 1
}

# The one line a step's log adds to the summary.
summary_of() {
  case $1 in
    ctest*) grep -E '^[0-9]+% tests passed' "$2" | tail -1 ;;
    build*) if grep -q 'no work to do' "$2"; then echo "up to date"; else
      echo "$(grep -cE '^\[[0-9]+/[0-9]+\] (Building|Linking)' "$2") compiled or linked"; fi ;;
    sample*) grep -F 'as expected' "$2" | sed 's/^== //' ;;
    screenshots) git status --porcelain docs/images | sed 's|.*/||' | tr '\n' ' ' |
      sed 's/^\(..*\)$/differ from the committed pictures: \1/' ;;
    *) ;;
  esac
}

# What failed, in full: the failing tests' own output, the compiler's
# errors, or else the end of the log.
show_failure() {
  local log=$1
  echo "-------- $log"
  if grep -q 'The following tests FAILED' "$log"; then
    sed -n '/The following tests FAILED/,$p' "$log"
    echo "-------- output of the failed tests"
    awk '/^[0-9]+\/[0-9]+ Test +#[0-9]+: .*(\*\*\*Failed|\*\*\*Exception|\*\*\*Timeout|Failed)/ { show = 1 }
         /^[0-9]+\/[0-9]+ Test +#[0-9]+: .* Passed/ { show = 0 }
         show' "$log"
  elif grep -q '^FAILED: ' "$log"; then
    sed -n '/^FAILED: /,$p' "$log"
  else
    tail -n 80 "$log"
  fi
  echo "--------"
}

step install-deps scripts/install-deps.sh

# ccache keeps the second build and repeated runs short, wherever the clone
# lies: paths below the top folder are hashed relative to it.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  ccache --zero-stats >/dev/null
fi

step configure cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPINGFEN_WERROR=ON "${launcher[@]}"
step build cmake --build build -j "$jobs"
step ctest bash -c "cd build && ctest --output-on-failure -j $jobs"

# Users build Release (-O3), where GCC warns of other things: everything but
# the benchmarks builds there with warnings as errors too (the tests ran
# above).
step configure-release cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPINGFEN_WERROR=ON -DPINGFEN_BENCH=OFF "${launcher[@]}"
step build-release cmake --build build-release -j "$jobs"

# The pictures of every window, made from the current sample; the README's
# four are replaced by them (the summary says when they differ from the
# committed ones).
step screenshots scripts/screenshots.sh --docs

# The package, installed as an operator would on a machine that never had it,
# grades the sample exam; purging it leaves nothing behind.
SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
step package bash -c 'cd build && rm -f pingfen_*.deb && cpack -G DEB && ls pingfen_*.deb'
step install-package bash -c "${SUDO[*]} apt-get purge -y -qq pingfen || true
  ${SUDO[*]} dpkg --purge pingfen-score-service >/dev/null 2>&1 || true
  ${SUDO[*]} rm -rf /opt/pingfen /etc/pingfen /var/lib/pingfen
  cd build && DEBIAN_FRONTEND=noninteractive ${SUDO[*]} apt-get install -y -qq ./pingfen_*.deb"
step sample-installed scripts/run-sample.sh --installed --expect '交卷|21.|16.5|37.5'
step check-install scripts/check-install.sh
# The organiser's score service: its own package, installed with its Depends
# (after the check above, which purges pingfen and looks for what is left).
step service-package bash -c "deb=\$(tools/score-service/build-deb.sh build) &&
  DEBIAN_FRONTEND=noninteractive ${SUDO[*]} apt-get install -y -qq --reinstall \"\$deb\" && score-service --version"

step configure-asan cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPINGFEN_SANITIZE=ON -DPINGFEN_BENCH=OFF -DPINGFEN_WERROR=ON "${launcher[@]}"
step build-asan cmake --build build-asan -j "$jobs"
# The browser-engine tests (label xvfb) run in the first build only: Chromium
# inside Qt WebEngine is not instrumented.
step ctest-asan bash -c "cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $jobs -LE xvfb"

# A short fuzzing smoke: a clang build of the fuzz targets alone (and the
# libraries they link), each run for a few seconds from its seed corpus.
step fuzz-smoke scripts/fuzz-smoke.sh

if command -v ccache >/dev/null; then
  summary+=("ccache: $(ccache --print-stats 2>/dev/null | awk -F'\t' '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hit += $2 } $1 == "cache_miss" { miss = $2 } END { printf "%d hits, %d misses", hit, miss }')")
fi
print_summary
