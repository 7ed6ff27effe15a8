#!/usr/bin/env bash
# Builds the benchmarks (the "bench" preset: Release, no tests), runs them and
# prints every ratio with its limit and the spread of its pairs; fails when
# one is past it.
#   scripts/bench.sh                          builds in build/bench
#   TAVLO_BENCH_BUILD=build/other scripts/bench.sh
# The extraction benchmarks write 100,000 real files under $TMPDIR (or /tmp),
# each synced to disk: a run takes a few minutes, and the figures mean most
# on an otherwise quiet machine. The ratios that hold a limit come from
# interleaved pairs (at least 15 each): the two things compared run one right
# after the other, taking turns at going first, and the median of the pairs'
# ratios counts.
#
# When Wine, Xvfb and MinGW-w64 are there, tavlo.exe's start-up is measured
# too, beside the same window in plain Win32 (bench/win32_startup_bench.cpp),
# in a Wine prefix of its own on a private Xvfb display, built in
# build/mingw-bench (TAVLO_MINGW_BENCH_BUILD names another folder);
# TAVLO_BENCH_WINE=0 skips it; "scripts/bench.sh windows" measures only that.
set -euo pipefail
cd "$(dirname "$0")/.."
only=${1:-}
scripts/setup-debian.sh libbenchmark-dev python3
build=${TAVLO_BENCH_BUILD:-build/bench}
results="$build/results"
mkdir -p "$results"
rm -f "$results"/*.json

run() {
  local program=$1 name=$2
  shift 2
  "$build/bench/$program" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@"
}
if [ "$only" != windows ]; then
  cmake --preset bench -B "$build" >/dev/null
  cmake --build "$build"
  export QT_QPA_PLATFORM=offscreen
  # The repetitions of the loads and of the freads they are measured against
  # alternate, so drift hits all alike; so do those of the start-ups.
  run tavlo_section_library_bench section_library --benchmark_enable_random_interleaving=true
  if [ -x "$build/bench/tavlo_startup_bench" ]; then
    run tavlo_startup_bench startup --benchmark_enable_random_interleaving=true
  fi
  # The check of dll.xml and libexpat alternate too.
  run tavlo_dll_xml_check_bench dll_xml_check --benchmark_enable_random_interleaving=true
  # The comparison of two launch files and the check of both alternate in pairs.
  run tavlo_comparison_bench comparison
  # The search for launch files and the stats of the places it looks at, in pairs.
  run tavlo_launch_file_search_bench launch_file_search
  # The tries of other ways to sync the program's batch take a quarter of an
  # hour more: TAVLO_BENCH_SYNC_TRIES=1 runs them too.
  if [ "${TAVLO_BENCH_SYNC_TRIES:-0}" = 1 ]; then
    run tavlo_extraction_bench extraction
  else
    run tavlo_extraction_bench extraction --benchmark_filter=-BM_BatchSyncTries
  fi
fi

# --- tavlo.exe under Wine ------------------------------------------------------

wine_startup() {
  local mingw=${TAVLO_MINGW_BENCH_BUILD:-build/mingw-bench}
  cmake -S . -B "$mingw" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DTAVLO_BUILD_TESTS=OFF -DTAVLO_BUILD_BENCH=ON >/dev/null || return 1
  cmake --build "$mingw" --target tavlo_win32_startup_bench || return 1
  # Run in a subshell of its own: the prefix and the display go at its end.
  xvfb_pid=
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-bench-wine.XXXXXX")
  cleanup() {
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
    if [ -n "$xvfb_pid" ]; then
      kill "$xvfb_pid" 2>/dev/null || true
      wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$prefix"
  }
  trap cleanup EXIT
  export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  echo "starting Wine in $prefix"
  if ! timeout 300 wineboot -i >"$prefix/boot.log" 2>&1 ||
     ! timeout 300 wineserver -w >>"$prefix/boot.log" 2>&1; then
    echo "Wine did not start; tavlo.exe's start-up is not measured" >&2
    return 1
  fi
  # As scripts/test-windows.sh sets up its prefix: Wine's virtual desktop,
  # the real fonts, 96 dots per inch.
  cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
  cat >"$prefix/setup.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1280x1024"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Courier New"="Liberation Mono"
"Arial"="Liberation Sans"

[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:00000060
REG
  timeout 300 wine regedit /S "$prefix/setup.reg" </dev/null >/dev/null 2>&1
  timeout 300 wineserver -w >/dev/null 2>&1 || true
  wineserver -p </dev/null >/dev/null 2>&1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$prefix/display" \
      </dev/null >"$prefix/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$prefix/display" ] && break
    sleep 0.1
  done
  [ -s "$prefix/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$prefix/display")"
  timeout 900 wine "$mingw/bench/tavlo_win32_startup_bench.exe" \
      "$(winepath -w "$mingw/app/tavlo.exe")" \
      "$(winepath -w "$mingw/bench/tavlo_win32_plain_window.exe")" \
      "${TAVLO_WINE_PAIRS:-25}" "$(winepath -w "$results")\\win32_startup.json" </dev/null
}
if [ "${TAVLO_BENCH_WINE:-1}" != 0 ] && command -v wine >/dev/null && command -v Xvfb >/dev/null &&
   command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  (wine_startup) || echo "tavlo.exe's start-up under Wine was not measured" >&2
fi

echo
if [ "$only" = windows ]; then
  python3 scripts/bench_summary.py --windows "$results"/*.json
else
  python3 scripts/bench_summary.py "$results"/*.json
fi
