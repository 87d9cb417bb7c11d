#!/usr/bin/env bash
# Shared by fuzz.sh and test.sh: the import's fuzz programs (tests/fuzz), built by clang 14 in build-fuzz/.
# Sourced after scripts/common.sh.

# Each target and its seeds: the tests' sample files of its kind. Inputs that once broke it are seeds too
# (tests/importing/fuzz-regressions/NAME/).
FUZZ_TARGETS=(qif csv v2 tag v3 v33_file v33_rows remote_answers update_answer)
declare -A FUZZ_SEEDS=(
  [qif]="tests/importing/fixtures/*.qif"
  [csv]="tests/importing/fixtures/*.csv"
  [v2]="tests/importing/fixtures/*.pwk"
  [tag]="tests/importing/fixtures/*.tag"
  [v3]="tests/importing/fixtures/*.pwkd"
  [v33_file]="tests/importing/fixtures/*.pwkd"
  [v33_rows]="tests/importing/fixtures/*.rows"
  [remote_answers]="tests/remote/fixtures/*.xml"
  [update_answer]="tests/remote/fixtures/*.json"
)
FUZZ_DIR="$ROOT/build-fuzz"

fuzz_compilers_present() {
  command -v clang-14 >/dev/null && command -v clang++-14 >/dev/null &&
    ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1
}

build_fuzzers() {
  CC=clang-14 CXX=clang++-14 configure "$FUZZ_DIR" RelWithDebInfo -DPENWICK_FUZZ=ON -DPENWICK_TESTS=OFF
  cmake --build "$FUZZ_DIR" --parallel "$(nproc)" --target fuzzers
}

# run_fuzzer NAME SECONDS: fuzzes NAME for SECONDS on a fresh copy of its seeds (10 s an input, 2 GB). A crash,
# leak or timeout fails, with the input saved in build-fuzz/crashes/ (add it to the regressions once mended).
run_fuzzer() {
  local name="$1" seconds="$2" corpus seed
  if [ -z "${FUZZ_SEEDS[$name]+set}" ]; then
    echo "No fuzz target named $name (targets: ${FUZZ_TARGETS[*]})" >&2
    return 2
  fi
  corpus="$(mktemp -d "$FUZZ_DIR/corpus-$name.XXXXXX")"
  for seed in $ROOT/${FUZZ_SEEDS[$name]} "$ROOT/tests/importing/fuzz-regressions/$name"/* \
    "$ROOT/tests/remote/fuzz-regressions/$name"/*; do
    [ -f "$seed" ] && cp "$seed" "$corpus/"
  done
  mkdir -p "$FUZZ_DIR/crashes"
  echo "Fuzzing $name for $seconds s"
  local status=0
  "$FUZZ_DIR/tests/fuzz/fuzz_$name" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$FUZZ_DIR/crashes/$name-" -print_final_stats=1 >"$FUZZ_DIR/fuzz-$name.log" 2>&1 || status=$?
  rm -rf "$corpus"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$FUZZ_DIR/fuzz-$name.log" >&2
    echo "Fuzzing $name failed; the input is in $FUZZ_DIR/crashes/" >&2
    return "$status"
  fi
  grep -E '^stat::number_of_executed_units' "$FUZZ_DIR/fuzz-$name.log" || true
}

# run_fuzzers SECONDS NAME...: every NAME fuzzed for SECONDS, as many at a time as there are cores; fails when one
# failed, after all have run.
run_fuzzers() {
  local seconds="$1" jobs running=0 status=0 name
  shift
  jobs="$(nproc)"
  for name in "$@"; do
    if [ "$running" -ge "$jobs" ]; then
      wait -n || status=1
      running=$((running - 1))
    fi
    run_fuzzer "$name" "$seconds" &
    running=$((running + 1))
  done
  while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
  done
  return "$status"
}
