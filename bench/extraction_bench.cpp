// Splitting a dll.xml into extract files: time per block for small and large
// sources.
//
// BM_ExtractSections sends the files to a sink in memory, so only the
// splitting and the building of the file texts are measured.
// BM_ExtractToFolder extracts a source into a fresh folder through the
// program's file system (one write batch: every temporary file written, all
// synced together, renamed into place, one sync of the folder) and, in the
// same iteration, writes the same files as a batch of its own and with plain
// fwrite, so the run shows the extraction beside both. BM_FwriteRenameFiles
// shows what a temporary file and a rename per file cost without a sync.
// BM_ExtractionPeakMemory runs the extraction in a child process and reports
// its peak memory beside a child that only reads the source.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/child_process.h"
#include "bench/paired_runs.h"
#include "bench/scratch_folder.h"
#include "core/extraction.h"
#include "core/section_library.h"
#include "platform/file_replacement.h"
#include "platform/native_file_system.h"
#include "platform/posix/file_calls_posix.h"
#include "platform/posix/replacement_calls_posix.h"

namespace {

// The number of threads the program's own batch syncs on, as its calls say.
std::size_t ProgramSyncThreads() {
    return tavlo::PosixReplacementCalls(tavlo::SystemFileCalls(), 0644).SyncThreads();
}

class SinkFileSystem : public tavlo::FileSystem {
public:
    char Separator() const override { return '/'; }
    std::string ReadAll(const std::string& path) override {
        throw tavlo::FileError("cannot read", path, "not in the sink");
    }
    bool Exists(const std::string&) override { return false; }
    tavlo::EntryKind KindOf(const std::string&) override { return tavlo::EntryKind::Missing; }
    bool IsReadOnly(const std::string&) override { return false; }
    std::vector<std::string> ListByExtension(const std::string&, std::string_view) override {
        return {};
    }
    void Copy(const std::string& from, const std::string&) override {
        throw tavlo::FileError("cannot copy", from, "not in the sink");
    }
    void WriteAll(const std::string&, std::string_view bytes) override { bytes_ += bytes.size(); }
    void CreateFolders(const std::string&) override {}
    void Remove(const std::string& path) override {
        throw tavlo::FileError("cannot remove", path, "not in the sink");
    }
    std::string MatchName(const std::string&, const std::string& name) override { return name; }
    std::unique_ptr<tavlo::WriteBatch> StartWriteBatch() override {
        return std::make_unique<Batch>(*this);
    }
    std::size_t RemoveStaleTemporaryFiles(const std::string&) override { return 0; }

    std::size_t bytes() const { return bytes_; }

private:
    class Batch : public tavlo::WriteBatch {
    public:
        explicit Batch(SinkFileSystem& sink) : sink_(sink) {}
        void Add(const std::string&, std::string_view bytes) override {
            sink_.bytes_ += bytes.size();
            ++files_;
        }
        tavlo::WriteBatchOutcome Commit() override {
            tavlo::WriteBatchOutcome outcome;
            outcome.placed = files_;
            files_ = 0;
            return outcome;
        }

    private:
        SinkFileSystem& sink_;
        std::size_t files_ = 0;
    };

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

using Files = std::vector<std::pair<std::string, std::string>>;  // name, bytes

// The extract files of a source, as the extraction names and fills them.
Files ExtractFilesOf(const std::string& source) {
    Files files;
    for (const tavlo::ExtractedBlock& block : tavlo::SplitSections(source).blocks) {
        files.emplace_back("/" + block.name + std::string(tavlo::kExtractExtension),
                           tavlo::ExtractFileText(block.body));
    }
    return files;
}

bool WriteWithStdio(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// fopen, fwrite and fclose of each file, nothing more: no promise at all.
bool WritePlain(const std::string& folder, const Files& files) {
    for (const auto& [name, bytes] : files) {
        if (!WriteWithStdio(folder + name, bytes)) {
            return false;
        }
    }
    return true;
}

// The same into a temporary file each, then a rename: no sync.
bool WriteTempAndRename(const std::string& folder, const Files& files) {
    for (const auto& [name, bytes] : files) {
        const std::string temp = folder + name + ".tmp";
        if (!WriteWithStdio(temp, bytes) ||
            std::rename(temp.c_str(), (folder + name).c_str()) != 0) {
            return false;
        }
    }
    return true;
}

// The batch written here as a plain program would write it, keeping the same
// promise as the extraction (each file the old one or the complete new one):
// every temporary file with fwrite, then all of them synced on as many
// threads as the program's batch uses (opened again: a large batch cannot
// keep them all open), then each renamed into place, then one sync of the
// folder.

std::string BatchTemporaryPath(const std::string& folder, std::size_t i) {
    return folder + "/.batch-" + std::to_string(i) + ".tmp";
}

// Runs sync(i) for every file on the given number of threads; false when one
// of them failed.
bool SyncOnThreads(std::size_t count, std::size_t threads,
                   const std::function<bool(std::size_t)>& sync) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            if (!sync(i)) {
                ok = false;
            }
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        helpers.emplace_back(work);
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    return ok;
}

// Opens the temporary file i again and syncs it (fdatasync when dataOnly).
bool SyncTemporaryFile(const std::string& folder, std::size_t i, bool dataOnly) {
    const int fd = ::open(BatchTemporaryPath(folder, i).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = (dataOnly ? ::fdatasync(fd) : ::fsync(fd)) == 0;
    ::close(fd);
    return ok;
}

// The renames into place in the order of the files, then one sync of the
// folder.
bool RenameAndSyncFolder(const std::string& folder, const Files& files) {
    bool ok = true;
    for (std::size_t i = 0; i < files.size() && ok; ++i) {
        ok = std::rename(BatchTemporaryPath(folder, i).c_str(),
                         (folder + files[i].first).c_str()) == 0;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) {
        ::close(dir);
    }
    return ok;
}

bool WriteBatchBaseline(const std::string& folder, const Files& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!WriteWithStdio(BatchTemporaryPath(folder, i), files[i].second)) {
            return false;
        }
    }
    return SyncOnThreads(files.size(), ProgramSyncThreads(),
                         [&](std::size_t i) { return SyncTemporaryFile(folder, i, false); }) &&
           RenameAndSyncFolder(folder, files);
}

// How a batch's temporary files are written and made durable, for the tries
// below: write-back of each file started as soon as it is written or not,
// then each file synced on some threads (fdatasync or fsync), or the whole
// file system synced once.
struct SyncStrategy {
    bool startWriteBack = false;  // sync_file_range(SYNC_FILE_RANGE_WRITE) after the write
    bool syncFileSystem = false;  // one syncfs instead of a sync per file
    bool dataOnly = false;        // fdatasync rather than fsync
    std::size_t threads = 1;
};

bool WriteTemporaryFile(const std::string& path, std::string_view bytes, bool startWriteBack) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    for (std::size_t written = 0; written < bytes.size() && ok;) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        ok = n > 0;
        written += ok ? static_cast<std::size_t>(n) : 0;
    }
    if (ok && startWriteBack) {
        ok = ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
    }
    return ::close(fd) == 0 && ok;
}

bool WriteBatchWith(const std::string& folder, const Files& files, const SyncStrategy& strategy) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!WriteTemporaryFile(BatchTemporaryPath(folder, i), files[i].second,
                                strategy.startWriteBack)) {
            return false;
        }
    }
    bool ok = true;
    if (strategy.syncFileSystem) {
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = dir >= 0 && ::syncfs(dir) == 0;
        if (dir >= 0) {
            ::close(dir);
        }
    } else {
        ok = SyncOnThreads(files.size(), strategy.threads, [&](std::size_t i) {
            return SyncTemporaryFile(folder, i, strategy.dataOnly);
        });
    }
    return ok && RenameAndSyncFolder(folder, files);
}

// The durable floor: every temporary file written, one syncfs, the renames,
// one sync of the folder. It flushes whatever any program left unwritten on
// that file system, so it is a floor to measure against, not a way to write.
bool WriteBatchFloor(const std::string& folder, const Files& files) {
    SyncStrategy floor;
    floor.syncFileSystem = true;
    return WriteBatchWith(folder, files, floor);
}

double SecondsOf(const std::function<bool()>& run, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = run() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The extraction of a source from disk into a fresh folder through the
// program's file system (ExtractSectionFiles: reading, splitting, one write
// batch), and in the same iteration, each into a fresh folder of its own, the
// batch baseline above, the durable floor and plain fwrite of the same files.
// They take turns at going first, so a disk whose sync costs drift within
// minutes meets all alike. The benchmark's time is the extraction's; the
// counters give the time per block of each.
void BM_ExtractToFolder(benchmark::State& state) {
    const std::int64_t blocks = state.range(0);
    const std::string source = MakeSource(blocks);
    const Files files = ExtractFilesOf(source);
    tavlo::bench::ScratchFolder scratch;
    const std::string sourcePath = scratch.path() + "/dll.xml";
    tavlo::bench::ScratchFolder::WriteFile(sourcePath, source);
    tavlo::NativeFileSystem fs;
    constexpr int kRuns = 4;  // extraction, batch baseline, durable floor, fwrite
    std::vector<double> seconds[kRuns];
    int turn = 0;
    SettleDisk();
    for (auto _ : state) {
        bool ok = true;
        const std::string folders[kRuns] = {scratch.Next(), scratch.Next(), scratch.Next(),
                                            scratch.Next()};
        const std::function<bool()> runs[kRuns] = {
            [&] {
                const tavlo::ExtractionOutcome outcome =
                    tavlo::ExtractSectionFiles(fs, folders[0], sourcePath);
                return !outcome.stop && outcome.written == static_cast<std::size_t>(blocks);
            },
            [&] { return WriteBatchBaseline(folders[1], files); },
            [&] { return WriteBatchFloor(folders[2], files); },
            [&] { return WritePlain(folders[3], files); },
        };
        double run[kRuns] = {};
        for (int k = 0; k < kRuns; ++k) {
            const int which = (turn + k) % kRuns;
            run[which] = SecondsOf(runs[which], ok);
            // Each starts on a disk with nothing left to write.
            SettleDisk();
        }
        ++turn;
        if (!ok) {
            state.SkipWithError("a file of the extraction or of a baseline was not written");
            return;
        }
        state.SetIterationTime(run[0]);
        for (int k = 0; k < kRuns; ++k) {
            seconds[k].push_back(run[k]);
        }
        state.PauseTiming();
        for (const std::string& folder : folders) {
            std::filesystem::remove_all(folder);
        }
        SettleDisk();
        state.ResumeTiming();
    }
    // Each iteration's runs are a set of pairs: the extraction beside each of
    // the others (bench/paired_runs.h). The counters are the median time per
    // block of each run, and the median and quartiles of the extraction's
    // ratio to each.
    const double n = static_cast<double>(blocks);
    const char* const names[kRuns] = {"extraction", "batch_baseline", "durable_floor", "fwrite"};
    for (int k = 0; k < kRuns; ++k) {
        state.counters[std::string(names[k]) + "_per_block"] =
            tavlo::bench::Quantile(seconds[k], 0.5) / n;
        if (k == 0) {
            continue;
        }
        std::vector<double> ratios;
        for (std::size_t i = 0; i < seconds[0].size(); ++i) {
            ratios.push_back(seconds[0][i] / seconds[k][i]);
        }
        const std::string to = std::string("to_") + names[k];
        state.counters[to] = tavlo::bench::Quantile(ratios, 0.5);
        state.counters[to + "_low"] = tavlo::bench::Quantile(ratios, 0.25);
        state.counters[to + "_high"] = tavlo::bench::Quantile(ratios, 0.75);
    }
    state.counters["pairs"] = static_cast<double>(seconds[0].size());
}
BENCHMARK(BM_ExtractToFolder)
    ->Arg(1000)
    ->Iterations(25)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// One pass over 100,000 synced files of each kind takes half a minute.
BENCHMARK(BM_ExtractToFolder)
    ->Arg(100000)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Ways of making a batch durable that flush only the batch's own files: the
// program's own batch (FileReplacementBatch over PosixReplacementCalls, its
// names, modes and order) with one thing changed, each beside the program's
// batch as it is and the durable floor in the same iteration, taking turns:
// what the program's batch could do instead.
struct SyncTry {
    const char* counter;
    bool startWriteBack;  // sync_file_range(SYNC_FILE_RANGE_WRITE) as each file is closed
    bool dataOnly;        // fdatasync rather than fsync
    std::size_t threads;  // 0: the program's own number
};

const SyncTry kSyncTries[] = {
    {"fdatasync_per_block", false, true, 0},
    {"writeback_fdatasync_per_block", true, true, 0},
    {"writeback_fdatasync_16_per_block", true, true, 16},
    {"writeback_fdatasync_256_per_block", true, true, 256},
    {"fsync_16_per_block", false, false, 16},
    {"fsync_256_per_block", false, false, 256},
};

// The system's calls, with write-back started as a written file is closed
// and fdatasync in place of fsync when asked.
class TriedFileCalls final : public tavlo::FileCalls {
public:
    explicit TriedFileCalls(const SyncTry& tried) : tried_(tried) {}
    int Fsync(int fd) const override { return tried_.dataOnly ? ::fdatasync(fd) : ::fsync(fd); }
    int Close(int fd) const override {
        if (tried_.startWriteBack && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY &&
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0) {
            ::close(fd);
            return -1;
        }
        return ::close(fd);
    }

private:
    const SyncTry& tried_;
};

// The program's calls over those, syncing on the tried number of threads.
class TriedReplacementCalls final : public tavlo::ReplacementCalls {
public:
    explicit TriedReplacementCalls(const SyncTry& tried)
        : files_(tried), posix_(files_, 0644), threads_(tried.threads) {}
    std::pair<std::string, std::string> Split(const std::string& path) const override {
        return posix_.Split(path);
    }
    std::string Join(const std::string& folder, std::string_view name) const override {
        return posix_.Join(folder, name);
    }
    tavlo::SystemError CreateAndWrite(const std::string& temp, const std::string& target,
                                      std::string_view bytes, bool& nameTaken) const override {
        return posix_.CreateAndWrite(temp, target, bytes, nameTaken);
    }
    tavlo::SystemError Sync(const std::string& temp) const override { return posix_.Sync(temp); }
    tavlo::SystemError Rename(const std::string& from, const std::string& to) const override {
        return posix_.Rename(from, to);
    }
    void SyncFolder(const std::string& folder) const override { posix_.SyncFolder(folder); }
    void Remove(const std::string& path) const override { posix_.Remove(path); }
    tavlo::SystemError NameTooLong() const override { return posix_.NameTooLong(); }
    std::size_t SyncThreads() const override {
        return threads_ != 0 ? threads_ : posix_.SyncThreads();
    }

private:
    TriedFileCalls files_;
    tavlo::PosixReplacementCalls posix_;
    std::size_t threads_;
};

bool WriteThroughBatch(const tavlo::ReplacementCalls& calls, const std::string& folder,
                       const Files& files) {
    tavlo::FileReplacementBatch batch(calls);
    for (const auto& [name, bytes] : files) {
        if (batch.Add(folder + name, bytes) != 0) {
            return false;
        }
    }
    return batch.Commit().placed == files.size();
}

bool WriteProgramBatch(tavlo::FileSystem& fs, const std::string& folder, const Files& files) {
    const std::unique_ptr<tavlo::WriteBatch> batch = fs.StartWriteBatch();
    for (const auto& [name, bytes] : files) {
        batch->Add(folder + name, bytes);
    }
    return batch->Commit().placed == files.size();
}

// Each run's median time per block, and the median of its ratio to the
// durable floor of the same iteration (the "_to_floor" counters).
void BM_BatchSyncTries(benchmark::State& state) {
    const std::int64_t blocks = state.range(0);
    const Files files = ExtractFilesOf(MakeSource(blocks));
    tavlo::bench::ScratchFolder scratch;
    tavlo::NativeFileSystem fs;
    std::vector<std::unique_ptr<TriedReplacementCalls>> calls;
    std::vector<std::pair<std::string, std::function<bool(const std::string&)>>> runs = {
        {"durable_floor",
         [&](const std::string& folder) { return WriteBatchFloor(folder, files); }},
        {"program_batch",
         [&](const std::string& folder) { return WriteProgramBatch(fs, folder, files); }},
    };
    for (const SyncTry& tried : kSyncTries) {
        calls.push_back(std::make_unique<TriedReplacementCalls>(tried));
        const TriedReplacementCalls& these = *calls.back();
        std::string name = tried.counter;
        name.resize(name.size() - std::string_view("_per_block").size());
        runs.emplace_back(name, [&files, &these](const std::string& folder) {
            return WriteThroughBatch(these, folder, files);
        });
    }
    std::vector<std::vector<double>> seconds(runs.size());
    std::vector<std::vector<double>> toFloor(runs.size());
    std::size_t turn = 0;
    SettleDisk();
    for (auto _ : state) {
        bool ok = true;
        std::vector<double> took(runs.size());
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const std::size_t which = (turn + k) % runs.size();
            const std::string folder = scratch.Next();
            took[which] = SecondsOf([&] { return runs[which].second(folder); }, ok);
            std::filesystem::remove_all(folder);
            SettleDisk();
        }
        ++turn;
        if (!ok) {
            state.SkipWithError("a file of a batch was not written");
            return;
        }
        for (std::size_t k = 0; k < runs.size(); ++k) {
            seconds[k].push_back(took[k] / static_cast<double>(blocks));
            toFloor[k].push_back(took[k] / took[0]);
        }
        state.SetIterationTime(took[1]);
    }
    for (std::size_t k = 0; k < runs.size(); ++k) {
        state.counters[runs[k].first + "_per_block"] = tavlo::bench::Quantile(seconds[k], 0.5);
        if (k != 0) {
            state.counters[runs[k].first + "_to_floor"] = tavlo::bench::Quantile(toFloor[k], 0.5);
        }
    }
}
BENCHMARK(BM_BatchSyncTries)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A temporary file and a rename per file, without a sync: what the renames
// cost on their own.
void BM_FwriteRenameFiles(benchmark::State& state) {
    const std::int64_t blocks = state.range(0);
    const Files files = ExtractFilesOf(MakeSource(blocks));
    tavlo::bench::ScratchFolder scratch;
    SettleDisk();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch.Next();
        state.ResumeTiming();
        if (!WriteTempAndRename(folder, files)) {
            state.SkipWithError("a file could not be written");
            return;
        }
    }
    state.counters["time_per_block"] = TimePerBlock(blocks);
}
BENCHMARK(BM_FwriteRenameFiles)
    ->Arg(1000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Peak resident memory of an extraction of a large source, in a child
// process, minus that of a child that only reads the same source: what the
// split and the writing (the batch's record of the files included) hold on
// top of the source text. The extraction writes real files, each run into a
// fresh folder. Each child reports its own peak (VmHWM). wait4's ru_maxrss
// would not do: a child made by posix_spawn starts in the parent's memory,
// and its maximum keeps the parent's size from before the exec. Both
// children run a few times and the smallest peak of each counts.
void BM_ExtractionPeakMemory(benchmark::State& state) {
    const std::int64_t blocks = state.range(0);
    tavlo::bench::ScratchFolder scratch;
    const std::string sourcePath = scratch.path() + "/dll.xml";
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
            const std::string appFolder = scratch.Next();
            const tavlo::bench::ChildRun extract =
                tavlo::bench::RunChild({child, "extract", sourcePath, appFolder});
            std::filesystem::remove_all(appFolder);
            SettleDisk();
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
