// Reading the [Trusted] list of a simulator's settings file: whatever the
// bytes, the lines read lie in the file in order, each a whole line of it,
// and removing one of them takes out exactly its bytes and leaves every other
// module line as it was read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/trust_list.h"
#include "fuzz/confined_file_system.h"

using tavlo::fuzz::Require;

namespace {

bool SameReading(const tavlo::TrustLine& a, const tavlo::TrustLine& b) {
    return a.module == b.module && a.key == b.key && a.value == b.value && a.choice == b.choice;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string cfg(reinterpret_cast<const char*>(data), size);
    const std::vector<tavlo::TrustLine> lines = tavlo::ReadTrustList(cfg);
    std::size_t previousEnd = 0;
    for (const tavlo::TrustLine& line : lines) {
        Require(line.begin >= previousEnd && line.begin < line.end && line.end <= cfg.size(),
                "the lines lie in the file, in order, without overlapping");
        previousEnd = line.end;
        const char before = line.begin == 0 ? '\n' : cfg[line.begin - 1];
        Require(before == '\n' || before == '\r' || line.begin == 3,
                "a line begins after a line end, at the file's start or after its mark");
        const std::string_view bytes =
            std::string_view(cfg).substr(line.begin, line.end - line.begin);
        const std::size_t lineEnd = bytes.find_first_of("\r\n");
        Require(lineEnd == std::string_view::npos || bytes.substr(lineEnd) == "\n" ||
                    bytes.substr(lineEnd) == "\r" || bytes.substr(lineEnd) == "\r\n",
                "a line holds no line end but its own, at its end");
        Require(line.end == cfg.size() || lineEnd != std::string_view::npos,
                "only the file's last line goes without a line end");
        Require(!line.module.empty() && !line.key.empty(),
                "a module line names a module and a key");
        const auto distrust = tavlo::DistrustOf(lines, line.module);
        Require(line.choice != tavlo::TrustChoice::NotTrusted ||
                    (distrust && distrust->begin <= line.begin),
                "a module that a line does not trust has a distrust at or before that line");
    }
    // One line out, at most a few to keep each run quick.
    for (std::size_t i = 0; i < lines.size() && i < 4; ++i) {
        const std::string without = tavlo::WithoutTrustLine(cfg, lines[i]);
        Require(without == cfg.substr(0, lines[i].begin) + cfg.substr(lines[i].end),
                "removing a line takes out exactly its bytes");
        const std::vector<tavlo::TrustLine> after = tavlo::ReadTrustList(without);
        bool same = after.size() + 1 == lines.size();
        for (std::size_t j = 0, k = 0; same && j < lines.size(); ++j) {
            if (j != i) {
                same = SameReading(lines[j], after[k++]);
            }
        }
        Require(same, "the other module lines read as before");
    }
    return 0;
}
