#!/usr/bin/env bash
# Shared set-up for run.sh, test.sh and bench.sh: installs the Debian packages
# that are missing, generates the en_US.UTF-8 locale and configures builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# ccache hashes the compiler's working folder and absolute paths unless told otherwise, so a fresh clone would
# miss everything an earlier clone cached. Paths below the checkout are hashed relative to it, so that clones
# in different folders share the cache.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  libsqlite3-dev libgtk-3-dev libcurl4-openssl-dev libxml2-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick poppler-utils fonts-dejavu-core fonts-urw-base35 locales
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# en_US.UTF-8 is the tests' locale; de_DE.UTF-8 lets them check a second one
# (comma decimals, day-first dates).
ensure_locale() {
  local name
  for name in en_US de_DE; do
    if ! locale -a 2>/dev/null | grep -qiE "^${name}\.utf-?8$"; then
      echo "Generating the ${name}.UTF-8 locale"
      as_root localedef -i "$name" -f UTF-8 "${name}.UTF-8"
    fi
  done
}

# configure DIR BUILD_TYPE [extra cmake args...]
configure() {
  local dir="$1" type="$2"; shift 2
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
  fi
}

build() {
  cmake --build "$1" --parallel "$(nproc)"
}

prepare() {
  install_missing_packages
  ensure_locale
}
