#!/usr/bin/env bash
# A short fuzzing smoke for CI: builds only the fuzz targets (and the
# libraries they link) with clang, through ccache when present, and runs each
# for a few seconds from its seed corpus. Ends non-zero on any finding.
#   scripts/fuzz-smoke.sh [SECONDS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
exec fuzz/run.sh "${1:-5}"
