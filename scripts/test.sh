#!/usr/bin/env bash
# Sets everything up, builds and runs every test.
#   scripts/test.sh          the normal build
#   scripts/test.sh asan     the same tests under AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
scripts/setup-debian.sh
export QT_QPA_PLATFORM=offscreen
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
