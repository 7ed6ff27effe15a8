#!/usr/bin/env python3
"""Prints the ratios of one benchmark run, each with its limit, from the JSON
files the benchmark programs wrote (--benchmark_out). A ratio from
interleaved pairs is the median of the pairs' ratios, shown with its
quartiles (the spread of single pairs) and the number of pairs. Exits with 1
when a ratio that counts is past its limit. With --windows only tavlo.exe's
start-up under Wine is summed up."""

import json
import re
import sys

args = sys.argv[1:]
windows_only = "--windows" in args
args = [a for a in args if a != "--windows"]
results = {}  # (benchmark, argument) -> entry; the median for repeated ones
for path in args:
    with open(path) as f:
        for entry in json.load(f)["benchmarks"]:
            if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "median":
                continue
            m = re.match(r"(BM_\w+)(?:/(\d+))?", entry["run_name"])
            results[(m.group(1), int(m.group(2) or 0))] = entry

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def seconds(name, arg=0):
    entry = results.get((name, arg))
    if entry is None or entry.get("error_occurred"):
        return None
    return entry["real_time"] * UNIT[entry["time_unit"]]


def counter(name, arg, key):
    entry = results.get((name, arg))
    return None if entry is None or entry.get("error_occurred") else entry.get(key)


failed = []


def check(label, value, limit, unit="x", counts=True, note="", spread=None):
    """spread: (lower quartile, upper quartile, pairs) of a paired ratio."""
    if spread is not None and None not in spread:
        note = f" (quartiles {spread[0]:.2f}-{spread[1]:.2f}{unit}, {spread[2]:.0f} pairs)" + note
    if value is None:
        print(f"  {label:<58} not measured")
        if counts:
            failed.append(label)
        return
    ok = value <= limit
    outcome = "PASS" if ok else "FAIL"
    if not ok and not counts:
        outcome += " (not counted)"
    elif not ok:
        failed.append(label)
    print(f"  {label:<58} {value:8.2f}{unit}  limit {limit:g}{unit}  {outcome}{note}")


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def per_block(name, blocks):
    s = seconds(name, blocks)
    return None if s is None else s / blocks


def micro(s):
    return "-" if s is None else f"{s * 1e6:.1f} us"


def paired(name, arg=0, prefix=""):
    """The median ratio of a paired benchmark and its spread."""
    spread = tuple(counter(name, arg, prefix + key) for key in ("_low", "_high"))
    return counter(name, arg, prefix), spread + (counter(name, arg, "pairs"),)


def windows_startup():
    print("tavlo.exe's start-up under Wine, to the first visible, answering window:")
    name = "BM_Win32StartupBesidePlainWindow"
    value, spread = paired(name, 0, "ratio")
    check("tavlo.exe / the same window in plain Win32", value, 1.1, spread=spread,
          counts=value is not None)
    a, b = counter(name, 0, "median_a"), counter(name, 0, "median_b")
    if a and b:
        print(f"  tavlo.exe {a * 1e3:.1f} ms, the same window in plain Win32 {b * 1e3:.1f} ms")
    else:
        print("  (measured by scripts/bench.sh when Wine, Xvfb and MinGW-w64 are there)")


if windows_only:
    windows_startup()
    if failed:
        print("Past the limit: " + "; ".join(failed))
        sys.exit(1)
    sys.exit(0)


large, small = 100000, 1000
print("Extraction into a folder (real files, one write batch, synced and renamed into place):")
# BM_ExtractToFolder runs the extraction, a batch written by the benchmark
# itself (every temporary file, a sync of all on the program's number of
# threads, the renames, one sync of the folder), the durable floor (the same
# with one syncfs) and plain fwrite of the same files in each iteration,
# taking turns, so all meet the disk at the same moments; each iteration is a
# pair of the extraction with each. Its counters hold the median time per
# block of each and the median and quartiles of the extraction's ratios.
X = "BM_ExtractToFolder"


def per(arg, run):
    return counter(X, arg, run + "_per_block")


to_fwrite, fwrite_spread = paired(X, large, "to_fwrite")
to_baseline, baseline_spread = paired(X, large, "to_batch_baseline")
small_to_baseline, small_baseline_spread = paired(X, small, "to_batch_baseline")
check("extraction / plain fwrite, 100,000 blocks", to_fwrite, 5.0, spread=fwrite_spread)
check("extraction / the batch baseline, 100,000 blocks", to_baseline, 1.3, spread=baseline_spread)


def either_way(a, b):
    return None if a is None or b is None or a == 0 or b == 0 else max(a / b, b / a)


check("time per block against that baseline, 100,000 / 1,000 blocks",
      either_way(to_baseline, small_to_baseline), 1.5)
raw_note = ""
if per(large, "batch_baseline") and per(small, "batch_baseline"):
    raw_note = (f"; the baseline's own: "
                f"{either_way(per(large, 'batch_baseline'), per(small, 'batch_baseline')):.2f}x")
check("time per block, 100,000 / 1,000 blocks, as measured",
      either_way(per(large, "extraction"), per(small, "extraction")), 1.5,
      counts=False, note=raw_note)
small_to_fwrite, small_fwrite_spread = paired(X, small, "to_fwrite")
check("extraction / plain fwrite, 1,000 blocks", small_to_fwrite, 5.0, counts=False,
      spread=small_fwrite_spread)
to_floor, floor_spread = paired(X, large, "to_durable_floor")
check("extraction / the durable floor (one syncfs), 100,000 blocks", to_floor, 1.3,
      counts=False, spread=floor_spread,
      note="; the floor flushes every program's data, so it is a goal, not a limit")
for blocks in (large, small):
    print(f"  time per block, {blocks:,} blocks: fwrite {micro(per(blocks, 'fwrite'))}, "
          f"+ temp file and rename {micro(per_block('BM_FwriteRenameFiles', blocks))}, "
          f"durable floor {micro(per(blocks, 'durable_floor'))}, "
          f"batch baseline {micro(per(blocks, 'batch_baseline'))}, "
          f"extraction {micro(per(blocks, 'extraction'))}")
m_small, m_large = per_block("BM_ExtractSections", small), per_block("BM_ExtractSections", large)
print(f"  splitting alone (files to memory), time per block: 1,000 blocks {micro(m_small)}, "
      f"100,000 blocks {micro(m_large)}")
T = "BM_BatchSyncTries"
if counter(T, large, "program_batch_to_floor") is not None:
    print("  ways the program's batch could sync, 100,000 files, each / the durable floor "
          "(medians):")
    entry = results[(T, large)]
    for key in sorted(k for k in entry if k.endswith("_to_floor")):
        run = key[: -len("_to_floor")]
        print(f"    {run.replace('_', ' '):<40} {entry[key]:6.2f}x  "
              f"{micro(entry.get(run + '_per_block'))} per file")

print("Peak memory of the 100,000-block extraction (child processes):")
source = counter("BM_ExtractionPeakMemory", large, "source_bytes")
check("(extraction peak - peak of reading the source) / source size",
      counter("BM_ExtractionPeakMemory", large, "extra_per_source_byte"), 3.0)
extract_peak = counter("BM_ExtractionPeakMemory", large, "extract_peak_bytes")
if source and extract_peak:
    print(f"  source {source / 1e6:.1f} MB, extraction peak {extract_peak / 1e6:.1f} MB "
          f"({extract_peak / source:.2f}x the source, the program itself included)")

print("Section library, 101 files of 2 KB (one frame is 16 ms):")
small_file, large_file = 2048, 512000
load = seconds("BM_LoadSectionFiles", small_file)
fread = seconds("BM_FreadSectionFiles", small_file)
assemble = seconds("BM_AssembleDllXml")
check("LoadSectionFiles", None if load is None else load * 1e3, 16, unit=" ms")
check("assembly of 101 sections", None if assemble is None else assemble * 1e3, 16, unit=" ms")
if fread:
    print(f"  beside one fread per file ({fread * 1e3:.2f} ms): LoadSectionFiles "
          f"{ratio(load, fread) or 0:.1f}x, assembly {ratio(assemble, fread) or 0:.1f}x")
print("Section library, 101 files of 500 KB (50 MB):")
load_large = seconds("BM_LoadSectionFiles", large_file)
fread_large = seconds("BM_FreadSectionFiles", large_file)
kept_large = seconds("BM_FreadSectionFilesKept", large_file)
load_ratio, load_spread = paired("BM_LoadBesideFread", large_file, "ratio")
check("LoadSectionFiles / one fread per file into one buffer", load_ratio, 3.0, spread=load_spread)
if load_large and fread_large and kept_large:
    print(f"  LoadSectionFiles {load_large * 1e3:.1f} ms, fread into one buffer "
          f"{fread_large * 1e3:.1f} ms, fread into a buffer per file (the bytes kept) "
          f"{kept_large * 1e3:.1f} ms ({ratio(load_large, kept_large):.2f}x)")

print("Start-up to the window shown, offscreen:")
form1 = seconds("BM_StartupForm1")
plain, empty = seconds("BM_StartupPlainWindow"), seconds("BM_StartupEmpty")
startup_ratio, startup_spread = paired("BM_StartupBesidePlainWindow", 0, "ratio")
check("Tavlo / the same window in plain Qt", startup_ratio, 1.1, spread=startup_spread)
if form1 and plain and empty:
    print(f"  Tavlo {form1 * 1e3:.1f} ms, the same window in plain Qt {plain * 1e3:.1f} ms, "
          f"one empty QWidget {empty * 1e3:.1f} ms")

print("Check DLL.XML, 100,000 blocks:")
checked, parsed = seconds("BM_CheckDllXml", large), seconds("BM_ExpatParse", large)
check_ratio, check_spread = paired("BM_CheckBesideExpat", large, "ratio")
check("the check / libexpat parsing the same bytes", check_ratio, 2.0, spread=check_spread)
if checked and parsed:
    print(f"  the check {checked * 1e3:.1f} ms, libexpat {parsed * 1e3:.1f} ms")

print("Comparison of two launch files, 100,000 blocks each:")
compare_ratio, compare_spread = paired("BM_ComparisonBesideChecks", 0, "ratio")
check("the comparison / the check of both files", compare_ratio, 1.5, spread=compare_spread)

print("The search for launch files (~/.wine, two Steam roots, their libraries):")
search_ratio, search_spread = paired("BM_SearchBesideStats", 0, "ratio")
check("the search / a stat of each place it looks at", search_ratio, 20.0, spread=search_spread)
searched, stated = counter("BM_SearchBesideStats", 0, "median_a"), counter(
    "BM_SearchBesideStats", 0, "median_b")
if searched and stated:
    print(f"  the search {searched * 1e6:.0f} us, the stats {stated * 1e6:.0f} us")

windows_startup()

if failed:
    print("Past the limit: " + "; ".join(failed))
    sys.exit(1)
print("Every ratio within its limit.")
