#!/usr/bin/env bash
# ./test.sh [--debug]: installs what is missing, builds the tests and runs every one of them once.
#   (default)  under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/ (what CI runs);
#   --debug    in the plain Debug build, build/ (the folder ./run.sh builds), for a faster local round.
# Before building, scripts/check_layers.sh checks that every include points down the library table.
# The default run then fuzzes each import target for 30 s (scripts/fuzzing.sh), as many at a time as there are cores,
# where clang 14 is present; the fuzz programs build meanwhile, at the lowest priority while the tests run.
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
# The fuzz programs build while the tests run, at the lowest priority: the tests wait on the program (the smoke tests
# most of their time) more than they compute, and never wait for the build.
fuzz_build=""
if [ -z "${1:-}" ] && fuzz_compilers_present; then
  (
    renice -n 19 "$BASHPID" >/dev/null
    mkdir -p "$FUZZ_DIR"
    build_fuzzers >"$FUZZ_DIR/build.log" 2>&1
  ) &
  fuzz_build=$!
fi
run_tests "$dir"
echo "All tests passed."
if [ -z "${1:-}" ]; then
  if fuzz_compilers_present; then
    if ! wait "$fuzz_build"; then
      tail -n 60 "$FUZZ_DIR/build.log" >&2
      echo "The fuzz programs did not build (build-fuzz/build.log)." >&2
      exit 1
    fi
    run_fuzzers 30 "${FUZZ_TARGETS[@]}"
    echo "Fuzzing found nothing."
  else
    echo "Notice: clang 14 with its fuzzer runtime is not installed; the readers were not fuzzed."
  fi
fi
