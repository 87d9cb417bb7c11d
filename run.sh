#!/usr/bin/env bash
# Installs what is missing, builds and starts Penwick.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
prepare
configure "$ROOT/build" Debug
build "$ROOT/build"
exec "$ROOT/build/app/penwick" "$@"
