// Splitting a dll.xml into extract files: time per block for small and large
// sources. The files go to a sink in memory, so only the splitting and the
// building of the file texts are measured.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/extraction.h"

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
    // Seconds per block, averaged over the iterations.
    state.counters["time_per_block"] = benchmark::Counter(
        static_cast<double>(blocks),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExtractSections)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
