#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing (only
# when run as root; otherwise it names what is missing).
set -euo pipefail
# libexpat1-dev: the trusted parser the tests and fuzz targets compare the
# check of dll.xml with (the program itself never links it).
packages=(cmake ninja-build g++ qt6-base-dev libgtest-dev libgmock-dev googletest libexpat1-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" != 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
