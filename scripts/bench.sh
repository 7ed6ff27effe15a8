#!/usr/bin/env bash
# Builds the benchmarks (the "bench" preset: Release, no tests), runs them and
# prints every ratio with its limit; fails when one is past it.
#   scripts/bench.sh                          builds in build/bench
#   TAVLO_BENCH_BUILD=build/other scripts/bench.sh
# The extraction benchmarks write 100,000 real files under $TMPDIR (or /tmp),
# each synced to disk: a run takes a few minutes, and the figures mean most
# on an otherwise quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh libbenchmark-dev python3
build=${TAVLO_BENCH_BUILD:-build/bench}
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build"

results="$build/results"
mkdir -p "$results"
rm -f "$results"/*.json
export QT_QPA_PLATFORM=offscreen
run() {
  local program=$1 name=$2
  shift 2
  "$build/bench/$program" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@"
}
# The repetitions of the loads and of the freads they are measured against
# alternate, so drift hits all alike; so do those of the start-ups.
run tavlo_section_library_bench section_library --benchmark_enable_random_interleaving=true
if [ -x "$build/bench/tavlo_startup_bench" ]; then
  run tavlo_startup_bench startup --benchmark_enable_random_interleaving=true
fi
# The check of dll.xml and libexpat alternate too.
run tavlo_dll_xml_check_bench dll_xml_check --benchmark_enable_random_interleaving=true
run tavlo_extraction_bench extraction

echo
python3 scripts/bench_summary.py "$results"/*.json
