// Steam's list of libraries (libraryfolders.vdf): whatever the text holds, the
// reader ends, each folder it gives is a real name (not empty, no NUL), and
// the folders of a whole file, written out again in Steam's own shape, read
// back as the same folders.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/steam_library_folders.h"
#include "fuzz/confined_file_system.h"
#include "fuzz/exact_buffer.h"

using tavlo::fuzz::Require;

namespace {

// A quoted KeyValues text of value, its backslashes and quotes escaped.
std::string Quoted(const std::string& value) {
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tavlo::fuzz::ExactBuffer buffer(data, size);
    const tavlo::SteamLibraryList list = tavlo::ReadSteamLibraryList(buffer.view());
    for (const std::string& path : list.paths) {
        Require(!path.empty(), "a folder read has a name");
        Require(path.find('\0') == std::string::npos, "a folder read holds no NUL");
    }
    const tavlo::SteamLibraryList again = tavlo::ReadSteamLibraryList(buffer.view());
    Require(again.paths == list.paths && again.damaged == list.damaged,
            "the same text reads the same");

    std::string written = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < list.paths.size(); ++i) {
        written += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t" +
                   Quoted(list.paths[i]) + "\n\t\t\"apps\"\n\t\t{\n\t\t}\n\t}\n";
    }
    written += "}\n";
    const tavlo::SteamLibraryList back = tavlo::ReadSteamLibraryList(written);
    Require(!back.damaged, "the folders written in Steam's shape are a whole file");
    Require(back.paths == list.paths, "the folders written in Steam's shape read back the same");
    return 0;
}
