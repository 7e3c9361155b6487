#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks need.
# Safe to run again: nothing is fetched when everything is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev libpolyclipping-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  nlohmann-json3-dev
  libcairo2-dev libfontconfig-dev libcups2-dev cups-daemon cups-client libcurl4-openssl-dev
  libqrencode-dev libzint-dev libzbar-dev zbar-tools
  librsvg2-bin librsvg2-dev
  libcdr-tools
  python3-ezdxf python3-shapely hp2xx libqhull-dev
  qt6-base-dev
  libxcb1-dev xvfb openbox
  clang
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# A failure ends with one line saying what is missing and what to do.
fail() {
  echo "setup.sh: $*" >&2
  exit 1
}
command -v apt-get >/dev/null ||
  fail "no apt-get here (Debian or Ubuntu needed); install these packages or their equivalents: ${missing[*]}"
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "installing packages needs root: run 'bash scripts/setup.sh' as root (missing: ${missing[*]})"
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
{ $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; } ||
  fail "apt-get could not install ${missing[*]}; check the network and the package sources, then run scripts/setup.sh again"
