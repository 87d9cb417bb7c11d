#!/usr/bin/env bash
# ./fuzz.sh NAME SECONDS: builds the readers' fuzz programs with clang 14 (build-fuzz/) and fuzzes NAME for SECONDS
# on a copy of its seeds. Targets: see scripts/fuzzing.sh.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
source "$ROOT/scripts/fuzzing.sh"
if [ $# -ne 2 ]; then
  echo "usage: ./fuzz.sh NAME SECONDS (NAME: ${FUZZ_TARGETS[*]})" >&2
  exit 2
fi
prepare
if ! fuzz_compilers_present; then
  echo "Fuzzing needs clang 14 with its fuzzer runtime (Debian clang-14, libclang-rt-14-dev); not found." >&2
  exit 1
fi
build_fuzzers
run_fuzzer "$1" "$2"
