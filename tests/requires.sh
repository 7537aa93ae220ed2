#!/bin/sh
# Runs a test's command when the programs it needs are installed; otherwise
# says which one is missing and exits with 77, which CTest reports as a
# skipped test (SKIP_RETURN_CODE, set by pingfen_add_test_requiring): a test
# that cannot run shows as "Not Run", never as absent or failed.
#   tests/requires.sh PROGRAM... -- COMMAND [ARGUMENT...]
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "skipped: $1 is not installed" >&2
    exit 77
  fi
  shift
done
if [ "$#" -lt 2 ]; then
  echo "usage: requires.sh PROGRAM... -- COMMAND [ARGUMENT...]" >&2
  exit 64
fi
shift
exec "$@"
