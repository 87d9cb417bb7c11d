#!/usr/bin/env bash
# ./test.sh [--debug]: installs what is missing, builds the tests and runs every one of them once.
#   (default)  under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/ (what CI runs);
#   --debug    in the plain Debug build, build/ (the folder ./run.sh builds), for a faster local round.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

case "${1:-}" in
  "") dir="$ROOT/build-asan" settings=(-DPENWICK_SANITIZE=ON) ;;
  --debug) dir="$ROOT/build" settings=() ;;
  *)
    echo "usage: ./test.sh [--debug]" >&2
    exit 2
    ;;
esac

prepare
configure "$dir" Debug -DPENWICK_TESTS=ON "${settings[@]}"
build "$dir"
run_tests "$dir"
echo "All tests passed."
