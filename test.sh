#!/usr/bin/env bash
# ./test.sh [--debug]: installs what is missing, builds the tests and runs every one of them once.
#   (default)  under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/ (what CI runs);
#   --debug    in the plain Debug build, build/ (the folder ./run.sh builds), for a faster local round.
# Before building, scripts/check_layers.sh checks that every include points down the library table.
# The default run then fuzzes each import target for 30 s (scripts/fuzzing.sh), as many at a time as there are cores,
# where clang 14 is present.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
source "$ROOT/scripts/fuzzing.sh"

case "${1:-}" in
  "") dir="$ROOT/build-asan" settings=(-DPENWICK_SANITIZE=ON) ;;
  --debug) dir="$ROOT/build" settings=() ;;
  *)
    echo "usage: ./test.sh [--debug]" >&2
    exit 2
    ;;
esac

prepare
# The includes follow the layers of docs/architecture.md before anything is built.
bash "$ROOT/scripts/check_layers.sh"
configure "$dir" Debug -DPENWICK_TESTS=ON "${settings[@]}"
build "$dir"
run_tests "$dir"
echo "All tests passed."
if [ -z "${1:-}" ]; then
  if fuzz_compilers_present; then
    build_fuzzers
    run_fuzzers 30 "${FUZZ_TARGETS[@]}"
    echo "Fuzzing found nothing."
  else
    echo "Notice: clang 14 with its fuzzer runtime is not installed; the readers were not fuzzed."
  fi
fi
