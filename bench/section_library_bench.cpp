// The section library at its largest: LoadSectionFiles over 101 files of
// 2 KB, and the assembly of a dll.xml from all 101 sections, each beside
// reading the same bytes with one fread per file. Both should take less than
// one frame (16 ms), so the window never stalls on them.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/sample_sections.h"
#include "bench/scratch_folder.h"
#include "core/assembly.h"
#include "core/section_library.h"
#include "platform/native_file_system.h"

namespace {

constexpr int kFiles = tavlo::SectionTable::kSlots;
constexpr std::size_t kFileSize = 2048;

std::uintmax_t TotalSize(const std::vector<std::string>& paths) {
    std::uintmax_t total = 0;
    for (const std::string& path : paths) {
        total += std::filesystem::file_size(path);
    }
    return total;
}

struct Library {
    tavlo::bench::ScratchFolder scratch;
    std::string folder = scratch.Next();
    std::vector<std::string> paths = tavlo::bench::WriteSampleSections(folder, kFiles, kFileSize);
    std::uintmax_t bytes = TotalSize(paths);
};

const Library& TheLibrary() {
    static const Library library;
    return library;
}

void BM_LoadSectionFiles(benchmark::State& state) {
    const Library& library = TheLibrary();
    tavlo::NativeFileSystem fs;
    tavlo::SectionTable table;
    std::vector<std::string> listed;
    for (auto _ : state) {
        listed.clear();
        tavlo::LoadSectionFiles(table, fs, library.folder, false,
                                [&](const std::string& name) { listed.push_back(name); });
        if (table.count != kFiles || listed.size() != static_cast<std::size_t>(kFiles)) {
            state.SkipWithError("the library did not load every file");
            break;
        }
        benchmark::DoNotOptimize(table.entries.data());
    }
}
BENCHMARK(BM_LoadSectionFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same files, known by path, each read whole with one fread.
void BM_FreadSectionFiles(benchmark::State& state) {
    const Library& library = TheLibrary();
    std::string buffer(2 * kFileSize, '\0');
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& path : library.paths) {
            std::FILE* file = std::fopen(path.c_str(), "rb");
            if (file == nullptr) {
                state.SkipWithError("a section file could not be opened");
                return;
            }
            total += std::fread(buffer.data(), 1, buffer.size(), file);
            std::fclose(file);
        }
        if (total != library.bytes) {
            state.SkipWithError("the section files are not of the expected size");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_FreadSectionFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Preview/Save" with every loaded section in the build list: each name is
// looked up in the table, then the texts go into the template.
void BM_AssembleDllXml(benchmark::State& state) {
    const Library& library = TheLibrary();
    tavlo::NativeFileSystem fs;
    tavlo::SectionTable table;
    std::vector<std::string> buildList;
    tavlo::LoadSectionFiles(table, fs, library.folder, false,
                            [&](const std::string& name) { buildList.push_back(name); });
    const std::string base = fs.ReadAll(TAVLO_BASE_XML);
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<std::string> texts;
        for (const std::string& name : buildList) {
            texts.push_back(tavlo::FindSectionText(table, name));
        }
        const std::string dllXml = tavlo::AssembleDllXml(base, texts);
        size = dllXml.size();
        benchmark::DoNotOptimize(dllXml.data());
    }
    // The library keeps the lines longer than 5 characters, so the result
    // holds most of the 101 files.
    if (size < static_cast<std::size_t>(kFiles) * kFileSize / 2) {
        state.SkipWithError("the assembled dll.xml is missing sections");
    }
}
BENCHMARK(BM_AssembleDllXml)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
