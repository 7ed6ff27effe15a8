// Splitting a dll.xml into extract files: time per block for small and large
// sources.
//
// BM_ExtractSections sends the files to a sink in memory, so only the
// splitting and the building of the file texts are measured. BM_ExtractToFolder
// writes them into a fresh folder through the program's file system (a
// temporary file, fsync and rename per file) and, file by file beside it, the
// same bytes with fwrite, fflush, fsync and rename. BM_FwriteFiles and
// BM_FwriteRenameFiles write the same files with fwrite alone and with a
// temporary file and rename, so the run shows what each step of a safe write
// costs. BM_ExtractionPeakMemory runs the extraction in a child process and
// reports its peak memory beside a child that only reads the source.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/child_process.h"
#include "bench/scratch_folder.h"
#include "core/extraction.h"
#include "core/section_library.h"
#include "platform/native_file_system.h"

namespace {

class SinkFileSystem : public tavlo::FileSystem {
public:
    char Separator() const override { return '/'; }
    std::string ReadAll(const std::string& path) override {
        throw tavlo::FileError("cannot read", path, "not in the sink");
    }
    bool Exists(const std::string&) override { return false; }
    std::vector<std::string> ListByExtension(const std::string&, std::string_view) override {
        return {};
    }
    void Copy(const std::string& from, const std::string&) override {
        throw tavlo::FileError("cannot copy", from, "not in the sink");
    }
    void WriteAll(const std::string&, std::string_view bytes) override { bytes_ += bytes.size(); }
    void CreateFolders(const std::string&) override {}
    std::string MatchName(const std::string&, const std::string& name) override { return name; }

    std::size_t bytes() const { return bytes_; }

private:
    std::size_t bytes_ = 0;
};

// A dll.xml of the usual layout with blocks of a few lines each.
std::string MakeSource(std::int64_t blocks) {
    std::string source =
        "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
        "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
        "\t<Descr>Launch</Descr>\r\n\t<Filename>dll.xml</Filename>\r\n"
        "\t<Disabled>False</Disabled>\r\n\t<Launch.ManualLoad>False</Launch.ManualLoad>\r\n";
    char name[32];
    for (std::int64_t i = 0; i < blocks; ++i) {
        std::snprintf(name, sizeof name, "Add-on %07lld", static_cast<long long>(i));
        source += "\t<Launch.Addon>\r\n\t\t<Name>";
        source += name;
        source +=
            "</Name>\r\n\t\t<Disabled>False</Disabled>\r\n"
            "\t\t<ManualLoad>False</ManualLoad>\r\n"
            "\t\t<Path>Modules\\";
        source += name;
        source += ".dll</Path>\r\n\t</Launch.Addon>\r\n";
    }
    source += "</SimBase.Document>\r\n";
    return source;
}

// Seconds per block, averaged over the iterations (of the time the benchmark
// counts: wall-clock time for the benchmarks that write files).
benchmark::Counter TimePerBlock(std::int64_t blocks) {
    return benchmark::Counter(
        static_cast<double>(blocks),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ExtractSections(benchmark::State& state) {
    const std::int64_t blocks = state.range(0);
    const std::string source = MakeSource(blocks);
    SinkFileSystem sink;
    for (auto _ : state) {
        const tavlo::ExtractionOutcome outcome =
            tavlo::WriteExtractFiles(sink, "/app", tavlo::SplitSections(source));
        if (outcome.stop || outcome.written != static_cast<std::size_t>(blocks)) {
            state.SkipWithError("the source did not split into every block");
            break;
        }
        benchmark::DoNotOptimize(sink.bytes());
    }
    state.SetItemsProcessed(state.iterations() * blocks);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.size()));
    state.counters["time_per_block"] = TimePerBlock(blocks);
}
BENCHMARK(BM_ExtractSections)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Writes out whatever the benchmarks before left unwritten (the removal of
// their files, say), so it does not slow the next one down.
void SettleDisk() {
    ::sync();
}

enum class WriteSteps {
    Plain,            // fopen, fwrite, fclose
    TempAndRename,    // the same into name + ".tmp", then rename
    TempFsyncRename,  // fflush and fsync before the close as well
};

bool WriteWithStdio(const std::string& path, std::string_view bytes, WriteSteps steps) {
    const std::string target = steps == WriteSteps::Plain ? path : path + ".tmp";
    std::FILE* file = std::fopen(target.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (steps == WriteSteps::TempFsyncRename) {
        ok = ok && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    }
    ok = std::fclose(file) == 0 && ok;
    if (steps != WriteSteps::Plain) {
        ok = ok && std::rename(target.c_str(), path.c_str()) == 0;
    }
    return ok;
}

// The program's file system, which writes every file a second time with
// fwrite, fflush, fsync and rename into a folder of its own, right beside the
// program's own write (before it for every other file), and keeps the time
// of those writes. The cost of a synced write on a disk drifts by several
// times within minutes; measured file by file at the same moments, the
// program and the baseline meet the same disk.
class PairedFileSystem : public tavlo::NativeFileSystem {
public:
    explicit PairedFileSystem(std::string baselineFolder)
        : baselineFolder_(std::move(baselineFolder)) {}

    void WriteAll(const std::string& path, std::string_view bytes) override {
        const std::string baselinePath = baselineFolder_ + path.substr(path.rfind('/'));
        if (files_++ % 2 == 0) {
            tavlo::NativeFileSystem::WriteAll(path, bytes);
            WriteBaseline(baselinePath, bytes);
        } else {
            WriteBaseline(baselinePath, bytes);
            tavlo::NativeFileSystem::WriteAll(path, bytes);
        }
    }

    bool failed() const { return failed_; }
    double baselineSeconds() const { return baselineSeconds_; }

private:
    void WriteBaseline(const std::string& path, std::string_view bytes) {
        const auto start = std::chrono::steady_clock::now();
        failed_ = !WriteWithStdio(path, bytes, WriteSteps::TempFsyncRename) || failed_;
        baselineSeconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::string baselineFolder_;
    std::size_t files_ = 0;
    bool failed_ = false;
    double baselineSeconds_ = 0;
};

// The extraction of a source into a fresh folder through the program's file
// system, beside the baseline writing the same files. The benchmark's time is
// the extraction's alone (the run less the baseline's writes); the counters
// give the time per block of each.
void BM_ExtractToFolder(benchmark::State& state) {
    const std::int64_t blocks = state.range(0);
    const std::string source = MakeSource(blocks);
    tavlo::bench::ScratchFolder scratch;
    SettleDisk();
    double extraction = 0;
    double baseline = 0;
    for (auto _ : state) {
        const std::string folder = scratch.Next();
        PairedFileSystem fs(scratch.Next());
        const auto start = std::chrono::steady_clock::now();
        const tavlo::ExtractionOutcome outcome =
            tavlo::WriteExtractFiles(fs, folder, tavlo::SplitSections(source));
        const double run =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (outcome.stop || outcome.written != static_cast<std::size_t>(blocks) || fs.failed()) {
            state.SkipWithError("a file of the extraction or of the baseline was not written");
            return;
        }
        state.SetIterationTime(run - fs.baselineSeconds());
        extraction += run - fs.baselineSeconds();
        baseline += fs.baselineSeconds();
    }
    const double files = static_cast<double>(state.iterations()) * static_cast<double>(blocks);
    state.counters["extraction_per_block"] = extraction / files;
    state.counters["fsync_baseline_per_block"] = baseline / files;
}
// One pass over 100,000 synced files takes minutes, so that case runs once.
BENCHMARK(BM_ExtractToFolder)->Arg(10)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractToFolder)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same files with fwrite alone, and with a temporary file and rename, on
// their own: neither waits for the disk, so they drift little.
void WriteFilesBaseline(benchmark::State& state, WriteSteps steps) {
    const std::int64_t blocks = state.range(0);
    std::vector<std::pair<std::string, std::string>> files;
    for (const tavlo::ExtractedBlock& block : tavlo::SplitSections(MakeSource(blocks)).blocks) {
        files.emplace_back("/" + block.name + std::string(tavlo::kExtractExtension),
                           tavlo::ExtractFileText(block.body));
    }
    tavlo::bench::ScratchFolder scratch;
    SettleDisk();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch.Next();
        state.ResumeTiming();
        for (const auto& [name, bytes] : files) {
            if (!WriteWithStdio(folder + name, bytes, steps)) {
                state.SkipWithError("a file could not be written");
                return;
            }
        }
    }
    state.counters["time_per_block"] = TimePerBlock(blocks);
}
void BM_FwriteFiles(benchmark::State& state) {
    WriteFilesBaseline(state, WriteSteps::Plain);
}
void BM_FwriteRenameFiles(benchmark::State& state) {
    WriteFilesBaseline(state, WriteSteps::TempAndRename);
}
BENCHMARK(BM_FwriteFiles)->Arg(1000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteRenameFiles)
    ->Arg(1000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Peak resident memory of an extraction of a large source, in a child
// process, minus that of a child that only reads the same source: what the
// split and the writing hold on top of the source text. Each child reports
// its own peak (VmHWM). wait4's ru_maxrss would not do: a child made by
// posix_spawn starts in the parent's memory, and its maximum keeps the
// parent's size from before the exec. Both children run a few times and the
// smallest peak of each counts.
void BM_ExtractionPeakMemory(benchmark::State& state) {
    const std::int64_t blocks = state.range(0);
    tavlo::bench::ScratchFolder scratch;
    const std::string sourcePath = scratch.path() + "/dll.xml";
    const std::string appFolder = scratch.Next();
    const std::string source = MakeSource(blocks);
    tavlo::bench::ScratchFolder::WriteFile(sourcePath, source);
    const std::string child = TAVLO_EXTRACTION_MEMORY_CHILD;
    long readPeakKb = -1;
    long extractPeakKb = -1;
    const auto smallest = [](long so_far, const tavlo::bench::ChildRun& run) {
        const long peak = std::stol(run.output);
        return so_far < 0 ? peak : std::min(so_far, peak);
    };
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            const tavlo::bench::ChildRun read = tavlo::bench::RunChild({child, "read", sourcePath});
            const tavlo::bench::ChildRun extract =
                tavlo::bench::RunChild({child, "extract", sourcePath, appFolder});
            if (read.exitCode != 0 || extract.exitCode != 0) {
                state.SkipWithError("a child of the memory benchmark failed");
                return;
            }
            readPeakKb = smallest(readPeakKb, read);
            extractPeakKb = smallest(extractPeakKb, extract);
        }
    }
    if (readPeakKb <= 0 || extractPeakKb <= 0) {
        state.SkipWithError("a child could not tell its peak memory");
        return;
    }
    const double sourceBytes = static_cast<double>(source.size());
    state.counters["source_bytes"] = sourceBytes;
    state.counters["read_peak_bytes"] = static_cast<double>(readPeakKb) * 1024;
    state.counters["extract_peak_bytes"] = static_cast<double>(extractPeakKb) * 1024;
    state.counters["extra_per_source_byte"] =
        static_cast<double>(extractPeakKb - readPeakKb) * 1024 / sourceBytes;
}
BENCHMARK(BM_ExtractionPeakMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
