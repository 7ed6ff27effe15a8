#!/usr/bin/env python3
"""Prints the ratios of one benchmark run, each with its limit, from the JSON
files the benchmark programs wrote (--benchmark_out). Exits with 1 when a
ratio that counts is past its limit."""

import json
import re
import sys

results = {}  # (benchmark, argument) -> entry; the median for repeated ones
for path in sys.argv[1:]:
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


def check(label, value, limit, unit="x", counts=True, note=""):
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


large, small = 100000, 1000
print("Extraction into a folder (real files, one write batch, synced and renamed into place):")
# BM_ExtractToFolder runs the extraction, a batch written by the benchmark
# itself (every temporary file, a sync of all on several threads, the renames,
# one sync of the folder) and plain fwrite of the same files in each
# iteration, taking turns, so all three meet the disk at the same moments; its
# counters hold the time per block of each.
e_large = counter("BM_ExtractToFolder", large, "extraction_per_block")
b_large = counter("BM_ExtractToFolder", large, "batch_baseline_per_block")
f_large = counter("BM_ExtractToFolder", large, "fwrite_per_block")
e_small = counter("BM_ExtractToFolder", small, "extraction_per_block")
b_small = counter("BM_ExtractToFolder", small, "batch_baseline_per_block")
f_small = counter("BM_ExtractToFolder", small, "fwrite_per_block")
check("extraction / plain fwrite, 100,000 blocks", ratio(e_large, f_large), 5.0)
check("extraction / the batch baseline, 100,000 blocks", ratio(e_large, b_large), 1.3)


def either_way(a, b):
    return None if a is None or b is None or a == 0 or b == 0 else max(a / b, b / a)


check("time per block against that baseline, 100,000 / 1,000 blocks",
      either_way(ratio(e_large, b_large), ratio(e_small, b_small)), 1.5)
raw_note = ""
if b_large and b_small:
    raw_note = f"; the baseline's own: {either_way(b_large, b_small):.2f}x"
check("time per block, 100,000 / 1,000 blocks, as measured", either_way(e_large, e_small), 1.5,
      counts=False, note=raw_note)
check("extraction / plain fwrite, 1,000 blocks", ratio(e_small, f_small), 5.0, counts=False)
for blocks, e, b, f in ((large, e_large, b_large, f_large), (small, e_small, b_small, f_small)):
    print(f"  time per block, {blocks:,} blocks: fwrite {micro(f)}, + temp file and rename "
          f"{micro(per_block('BM_FwriteRenameFiles', blocks))}, batch baseline {micro(b)}, "
          f"extraction {micro(e)}")
m_small, m_large = per_block("BM_ExtractSections", small), per_block("BM_ExtractSections", large)
print(f"  splitting alone (files to memory), time per block: 1,000 blocks {micro(m_small)}, "
      f"100,000 blocks {micro(m_large)}")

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
check("LoadSectionFiles / one fread per file into one buffer", ratio(load_large, fread_large), 3.0)
if load_large and fread_large and kept_large:
    print(f"  LoadSectionFiles {load_large * 1e3:.1f} ms, fread into one buffer "
          f"{fread_large * 1e3:.1f} ms, fread into a buffer per file (the bytes kept) "
          f"{kept_large * 1e3:.1f} ms ({ratio(load_large, kept_large):.2f}x)")

print("Start-up to the window shown, offscreen (medians of interleaved runs):")
form1 = seconds("BM_StartupForm1")
plain, empty = seconds("BM_StartupPlainWindow"), seconds("BM_StartupEmpty")
check("Tavlo / the same window in plain Qt", ratio(form1, plain), 1.1)
if form1 and plain and empty:
    print(f"  Tavlo {form1 * 1e3:.1f} ms, the same window in plain Qt {plain * 1e3:.1f} ms, "
          f"one empty QWidget {empty * 1e3:.1f} ms")

print("Check DLL.XML, 100,000 blocks (medians of interleaved runs):")
checked, parsed = seconds("BM_CheckDllXml", large), seconds("BM_ExpatParse", large)
check("the check / libexpat parsing the same bytes", ratio(checked, parsed), 2.0)
if checked and parsed:
    print(f"  the check {checked * 1e3:.1f} ms, libexpat {parsed * 1e3:.1f} ms")

if failed:
    print("Past the limit: " + "; ".join(failed))
    sys.exit(1)
print("Every ratio within its limit.")
