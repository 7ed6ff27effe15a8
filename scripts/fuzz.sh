#!/usr/bin/env bash
# Builds the libFuzzer targets (clang-14, AddressSanitizer and UBSan) and runs
# each for a bounded time, starting from its seeds in tests/fuzz_corpus/<target>/.
# Fails when a target crashes or finds a broken property; the input that did
# it is kept under <build>/fuzz-artifacts/.
#   scripts/fuzz.sh                  8 seconds a target, build/fuzz
#   FUZZ_SECONDS=300 TAVLO_FUZZ_BUILD=build/fuzz-long scripts/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh clang-14 libclang-rt-14-dev
build=${TAVLO_FUZZ_BUILD:-build/fuzz}
seconds=${FUZZ_SECONDS:-8}
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVLO_WITH_UI=OFF -DTAVLO_BUILD_TESTS=OFF -DTAVLO_BUILD_FUZZ=ON >/dev/null
cmake --build "$build"

artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in extraction section_text section_name configuration file_dialog_text dll_xml_check trust_list \
    steam_library_list wine_registry_file; do
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=0
           -artifact_prefix="$artifacts/$target-")
  case $target in
    file_dialog_text) ;;
    dll_xml_check) options+=(-dict=fuzz/xml.dict) ;;
    steam_library_list) options+=(-dict=fuzz/vdf.dict) ;;
    trust_list) options+=(-dict=fuzz/trust_list.dict) ;;
    wine_registry_file) options+=(-dict=fuzz/wine_registry.dict) ;;
    *) options+=(-dict=fuzz/tags.dict) ;;
  esac
  mkdir -p "$work/$target"
  # New inputs go to the scratch folder; the seeds stay as they are.
  if "$build/fuzz/fuzz_$target" "${options[@]}" "$work/$target" "tests/fuzz_corpus/$target" \
      >"$work/$target.log" 2>&1; then
    echo "fuzz_$target: $(grep -o 'DONE.*' "$work/$target.log" | tail -1)"
  else
    status=1
    echo "fuzz_$target FAILED:" >&2
    tail -n 40 "$work/$target.log" >&2
  fi
done
exit $status
