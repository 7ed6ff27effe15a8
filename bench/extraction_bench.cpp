// Splitting a dll.xml into extract files: time per block for small and large
// sources.
//
// BM_ExtractSections sends the files to a sink in memory, so only the
// splitting and the building of the file texts are measured. BM_ExtractToFolder
// writes them into a fresh folder through the program's file system (a
// temporary file, fsync and rename per file); beside it, the same files are
// written with fwrite alone (BM_FwriteFiles), with a temporary file and rename
// (BM_FwriteRenameFiles) and with fflush, fsync and rename as well
// (BM_FwriteFsyncRenameFiles), so the run shows what each step of a safe write
// costs. BM_ExtractionPeakMemory runs the extraction in a child process and
// reports its peak memory beside a child that only reads the source.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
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

void BM_ExtractToFolder(benchmark::State& state) {
    const std::int64_t blocks = state.range(0);
    const std::string source = MakeSource(blocks);
    tavlo::bench::ScratchFolder scratch;
    tavlo::NativeFileSystem fs;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch.Next();
        state.ResumeTiming();
        const tavlo::ExtractionOutcome outcome =
            tavlo::WriteExtractFiles(fs, folder, tavlo::SplitSections(source));
        if (outcome.stop || outcome.written != static_cast<std::size_t>(blocks)) {
            state.SkipWithError("the extraction did not write every block");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * blocks);
    state.counters["time_per_block"] = TimePerBlock(blocks);
}

enum class WriteSteps {
    Plain,            // fopen, fwrite, fclose
    TempAndRename,    // the same into name + ".tmp", then rename
    TempFsyncRename,  // fflush and fsync before the close as well
};

struct FileToWrite {
    std::string name;
    std::string bytes;
};

// The files an extraction of the source writes, in the same order.
std::vector<FileToWrite> FilesOf(const std::string& source) {
    std::vector<FileToWrite> files;
    for (const tavlo::ExtractedBlock& block : tavlo::SplitSections(source).blocks) {
        files.push_back({block.name + std::string(tavlo::kExtractExtension),
                         tavlo::ExtractFileText(block.body)});
    }
    return files;
}

bool WriteWithStdio(const std::string& path, const std::string& bytes, WriteSteps steps) {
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

void WriteFilesBaseline(benchmark::State& state, WriteSteps steps) {
    const std::int64_t blocks = state.range(0);
    const std::vector<FileToWrite> files = FilesOf(MakeSource(blocks));
    if (files.size() != static_cast<std::size_t>(blocks)) {
        state.SkipWithError("the source did not split into every block");
        return;
    }
    tavlo::bench::ScratchFolder scratch;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch.Next() + "/";
        state.ResumeTiming();
        for (const FileToWrite& file : files) {
            if (!WriteWithStdio(folder + file.name, file.bytes, steps)) {
                state.SkipWithError("a file could not be written");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * blocks);
    state.counters["time_per_block"] = TimePerBlock(blocks);
}

void BM_FwriteFiles(benchmark::State& state) {
    WriteFilesBaseline(state, WriteSteps::Plain);
}
void BM_FwriteRenameFiles(benchmark::State& state) {
    WriteFilesBaseline(state, WriteSteps::TempAndRename);
}
void BM_FwriteFsyncRenameFiles(benchmark::State& state) {
    WriteFilesBaseline(state, WriteSteps::TempFsyncRename);
}

// One pass over 100,000 files takes minutes when every file is synced, so the
// large case runs once; the smaller ones as often as the benchmark likes.
void WritingSizes(benchmark::internal::Benchmark* b) {
    b->Arg(10)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);
}
void LargeWritingSize(benchmark::internal::Benchmark* b) {
    b->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ExtractToFolder)->Apply(WritingSizes);
BENCHMARK(BM_FwriteFiles)->Apply(WritingSizes);
BENCHMARK(BM_FwriteRenameFiles)->Apply(WritingSizes);
BENCHMARK(BM_FwriteFsyncRenameFiles)->Apply(WritingSizes);
BENCHMARK(BM_ExtractToFolder)->Apply(LargeWritingSize);
BENCHMARK(BM_FwriteFiles)->Apply(LargeWritingSize);
BENCHMARK(BM_FwriteRenameFiles)->Apply(LargeWritingSize);
BENCHMARK(BM_FwriteFsyncRenameFiles)->Apply(LargeWritingSize);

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
