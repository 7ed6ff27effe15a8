#!/usr/bin/env bash
# Cross-builds the parts of Tavlo that need no Qt (core/, platform/, tools/
# and their tests) for 64-bit Windows with MinGW-w64 and runs every test
# program under Wine, in a fresh Wine prefix that is removed afterwards.
#
#   scripts/test-windows.sh            build in build/mingw and run the tests
#   TAVLO_MINGW_BUILD=DIR scripts/test-windows.sh
#
# As root on Debian or Ubuntu, missing compilers and Wine are installed first.
# Exits non-zero when the build or any test fails.

set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVLO_MINGW_BUILD:-$root/build/mingw}
boot_timeout=${TAVLO_WINEBOOT_TIMEOUT:-300}
test_timeout=${TAVLO_WINE_TEST_TIMEOUT:-600}

say() { printf '== %s\n' "$*"; }
fail() { printf 'test-windows: %s\n' "$*" >&2; exit 1; }

# --- tools -------------------------------------------------------------------

missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
command -v wine >/dev/null || missing+=(wine wine64)
[[ -f /usr/src/googletest/CMakeLists.txt ]] || missing+=(googletest)
if ((${#missing[@]})); then
    if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
        say "installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        fail "missing ${missing[*]}; install them (apt-get install --no-install-recommends ${missing[*]})"
    fi
fi
command -v cmake >/dev/null || fail "cmake is missing"

# --- build -------------------------------------------------------------------

configure=(cmake -S "$root" -B "$build" -DTAVLO_WITH_UI=OFF -DTAVLO_BUILD_TESTS=ON
           -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
           -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ ! -f $build/CMakeCache.txt ]] && command -v ninja >/dev/null; then
    configure+=(-G Ninja)
fi
say "configuring $build"
"${configure[@]}" >/dev/null
say "building"
cmake --build "$build" --parallel

shopt -s nullglob
programs=("$build"/tests/tavlo_*_tests.exe)
shopt -u nullglob
((${#programs[@]})) || fail "no test programs in $build/tests"

# --- wine --------------------------------------------------------------------

prefix=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-wine.XXXXXX")
cleanup() {
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
    rm -rf "$prefix"
}
trap cleanup EXIT

export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko: skips the offers to download them at the first start.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Console programs only: no window may open, and none can wait for a click.
unset DISPLAY WAYLAND_DISPLAY

say "starting wine in $prefix"
# The first start builds the prefix. Its helper processes inherit the output,
# so it goes to a log rather than to a pipe that would then never close.
if ! timeout "$boot_timeout" wineboot -i >"$prefix/boot.log" 2>&1 ||
   ! timeout "$boot_timeout" wineserver -w >>"$prefix/boot.log" 2>&1; then
    cat "$prefix/boot.log" >&2
    rm -f "$prefix/boot.log"
    fail "wine did not start within ${boot_timeout}s"
fi
rm -f "$prefix/boot.log"
# One server for all the programs, instead of a new one for each.
wineserver -p </dev/null >/dev/null 2>&1

# --- tests -------------------------------------------------------------------

failed=()
cd "$build/tests"
for program in "${programs[@]}"; do
    name=$(basename "$program")
    say "$name"
    status=0
    timeout "$test_timeout" wine "$program" --gtest_color=no </dev/null || status=$?
    if ((status != 0)); then
        failed+=("$name (exit $status)")
    fi
done

if ((${#failed[@]})); then
    printf 'test-windows: failed: %s\n' "${failed[@]}" >&2
    exit 1
fi
say "all ${#programs[@]} Windows test programs passed"
