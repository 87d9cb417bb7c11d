#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in a normal build
# and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
prepare

jobs="$(nproc)"
configure "$ROOT/build" Debug
build "$ROOT/build"
(cd "$ROOT/build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs")

configure "$ROOT/build-asan" Debug -DPENWICK_SANITIZE=ON
build "$ROOT/build-asan"
(cd "$ROOT/build-asan" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs")
echo "All tests passed."
