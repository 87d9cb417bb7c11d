#!/usr/bin/env bash
# Shared set-up for run.sh, test.sh and bench.sh: installs the Debian packages
# that are missing, generates the en_US.UTF-8 locale, configures and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# ccache hashes the compiler's working folder and absolute paths unless told otherwise, so a fresh clone would
# miss everything an earlier clone cached. Paths below the checkout are hashed relative to it, so that clones
# in different folders share the cache.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
# The sloppiness that precompiled headers need comes with CMake's compiler launcher (top CMakeLists.txt).

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  libsqlite3-dev libgtk-3-dev libcurl4-openssl-dev libxml2-dev nlohmann-json3-dev libssl-dev libsecret-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick poppler-utils fonts-dejavu-core fonts-urw-base35 locales
  gnome-keyring libsecret-tools dbus
  clang libclang-rt-14-dev lld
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

# configure DIR BUILD_TYPE [-DNAME=VALUE...]: configures DIR unless it is configured with these values already, so
# that scripts sharing a build folder (run.sh and test.sh --debug share build/) do not reconfigure it in turn.
configure() {
  local dir="$1" type="$2"; shift 2
  local settings=(-DCMAKE_BUILD_TYPE="$type" "$@")
  if [ -f "$dir/build.ninja" ] && cache_holds "$dir/CMakeCache.txt" "${settings[@]}"; then
    return
  fi
  cmake -S "$ROOT" -B "$dir" -G Ninja "${settings[@]}"
}

# cache_holds CACHE -DNAME=VALUE...: whether the CMake cache file CACHE holds every NAME with its VALUE.
cache_holds() {
  local cache="$1" setting name value; shift
  for setting in "$@"; do
    name="${setting#-D}"
    name="${name%%=*}"
    value="${setting#*=}"
    [ "$(sed -n "s/^${name}:[A-Z]*=//p" "$cache")" = "$value" ] || return 1
  done
}

build() {
  cmake --build "$1" --parallel "$(nproc)"
}

# run_tests DIR: every test of the build folder DIR, the GUI smoke tests on a virtual display.
run_tests() {
  (cd "$1" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$(nproc)")
}

prepare() {
  install_missing_packages
  ensure_locale
}
