#include "window_logic/launch_file_choice.h"

#include <algorithm>

#include "platform/code_page.h"

namespace tavlo {
namespace {

constexpr std::string_view kEmDash = "\xE2\x80\x94";  // UTF-8

std::string Dash() {
    return FitsAnsi(kEmDash) ? Utf8ToAnsi(kEmDash) : std::string("-");
}

}  // namespace

std::string LaunchFileEntryText(std::string_view simulator, LaunchFileKind kind) {
    return std::string(simulator) + " " + Dash() + " " + std::string(LaunchFileName(kind));
}

std::vector<LaunchFileEntry> FoundLaunchFileEntries(const std::vector<FoundLaunchFile>& found) {
    std::vector<LaunchFileEntry> entries;
    entries.reserve(found.size());
    for (const FoundLaunchFile& file : found) {
        entries.push_back({file.path, LaunchFileEntryText(file.simulator, file.kind)});
    }
    std::vector<std::string> plain;
    plain.reserve(entries.size());
    for (const LaunchFileEntry& entry : entries) {
        plain.push_back(entry.shown);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (std::count(plain.begin(), plain.end(), plain[i]) > 1) {
            const std::string& where = found[i].prefix.empty() ? found[i].path : found[i].prefix;
            entries[i].shown += " (" + where + ")";
        }
    }
    return entries;
}

LaunchFileEntry ChosenLaunchFileEntry(const std::string& path) {
    return {path, path};
}

}  // namespace tavlo
