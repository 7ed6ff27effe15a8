// The child the peak-memory benchmark runs, in one of two ways:
//   extraction_memory read SOURCE            reads the source and stops
//   extraction_memory extract SOURCE FOLDER  reads, splits and writes it
// Both read the source through the program's file system, so the difference
// of their peaks is what the splitting and writing hold beyond the source.
// Each prints its own peak resident memory in KB (VmHWM of /proc/self/status:
// the peak of this program's memory since it started). The extract files are
// written into FOLDER as in a real run, through the write batch, whose record
// of the files counts; the file system's cache is no part of the process.

#include <cstdio>
#include <fstream>
#include <string>

#include "core/extraction.h"
#include "platform/native_file_system.h"

namespace {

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
    tavlo::NativeFileSystem fs;
    if (mode == "read" && argc == 3) {
        const std::string source = fs.ReadAll(argv[2]);
        return Report(!source.empty());
    }
    if (mode == "extract" && argc == 4) {
        const tavlo::ExtractionOutcome outcome = tavlo::ExtractSectionFiles(fs, argv[3], argv[2]);
        return Report(!outcome.stop && outcome.written != 0);
    }
    std::fprintf(stderr, "usage: %s read SOURCE | extract SOURCE FOLDER\n", argv[0]);
    return 2;
}
