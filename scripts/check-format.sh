#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { [ "$(id -u)" = 0 ] && apt-get install -y -qq clang-format >/dev/null; }
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
