#!/usr/bin/env bash
# ./bench.sh NAME: builds in Release and runs the benchmark NAME (bench/NAME.cpp).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
if [ $# -lt 1 ]; then
  echo "usage: ./bench.sh NAME [benchmark options]" >&2
  exit 2
fi
name="$1"; shift
prepare
configure "$ROOT/build-release" Release -DPENWICK_BENCH=ON
cmake --build "$ROOT/build-release" --parallel "$(nproc)" --target "bench_$name"
exec "$ROOT/build-release/bench/bench_$name" "$@"
