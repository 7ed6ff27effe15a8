// The child the peak-memory benchmark runs, in one of two ways:
//   extraction_memory read SOURCE            reads the source and stops
//   extraction_memory extract SOURCE FOLDER  reads, splits and writes it
// Both read the source through the program's file system, so the difference
// of their peaks is what the splitting and writing hold beyond the source.
// Each prints its own peak resident memory in KB (VmHWM of /proc/self/status:
// the peak of this program's memory since it started).
// The extract files are built and handed to WriteAll as in a real run, but
// not put on disk: the file system's cache is no part of the process, and
// one write with fsync per block would only make the run long.

#include <cstdio>
#include <fstream>
#include <string>

#include "core/extraction.h"
#include "platform/native_file_system.h"

namespace {

class DiscardingFileSystem : public tavlo::NativeFileSystem {
public:
    void WriteAll(const std::string&, std::string_view bytes) override { bytes_ += bytes.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    std::size_t bytes_ = 0;
};

// The peak resident memory of this process in KB, or -1.
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

int Report(bool ok) {
    std::printf("%ld\n", PeakResidentKb());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    DiscardingFileSystem fs;
    if (mode == "read" && argc == 3) {
        const std::string source = fs.ReadAll(argv[2]);
        return Report(!source.empty());
    }
    if (mode == "extract" && argc == 4) {
        const tavlo::ExtractionOutcome outcome = tavlo::ExtractSectionFiles(fs, argv[3], argv[2]);
        return Report(!outcome.stop && outcome.written != 0 && fs.bytes() != 0);
    }
    std::fprintf(stderr, "usage: %s read SOURCE | extract SOURCE FOLDER\n", argv[0]);
    return 2;
}
