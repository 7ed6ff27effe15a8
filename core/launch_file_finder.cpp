#include "core/launch_file_finder.h"

#include <map>
#include <utility>

#include "core/program_file_names.h"

namespace tavlo {

const std::string& KnownFolderPaths::Of(KnownFolder folder) const {
    switch (folder) {
        case KnownFolder::AppData:
            return appData;
        case KnownFolder::LocalAppData:
            return localAppData;
        case KnownFolder::ProgramData:
            break;
    }
    return programData;
}

std::string_view LaunchFileName(LaunchFileKind kind) {
    return kind == LaunchFileKind::ExeXml ? kExeXmlName : kDllXmlName;
}

std::vector<FoundLaunchFile> FindLaunchFiles(FileSystem& fs,
                                             const std::vector<KnownFolderPaths>& roots) {
    std::vector<FoundLaunchFile> found;
    // Many places share their first folders ("Lockheed Martin" holds ten):
    // each is matched once, not once for each place below it.
    std::map<std::pair<std::string, std::string>, std::string> matched;
    const auto match = [&fs, &matched](const std::string& folder, std::string_view name) {
        auto [at, added] = matched.try_emplace({folder, std::string(name)});
        if (added) {
            at->second = fs.MatchName(folder, std::string(name));
        }
        return at->second;
    };
    for (const KnownFolderPaths& root : roots) {
        for (const SimulatorPlace& place : SimulatorPlaces()) {
            std::string folder = root.Of(place.knownFolder);
            if (folder.empty()) {
                continue;
            }
            for (std::string_view name : place.folder) {
                folder = JoinPath(fs, folder, match(folder, name));
            }
            for (const auto& [present, kind] : {std::pair{place.dllXml, LaunchFileKind::DllXml},
                                                std::pair{place.exeXml, LaunchFileKind::ExeXml}}) {
                if (!present) {
                    continue;
                }
                const std::string name(LaunchFileName(kind));
                std::string path = JoinPath(fs, folder, fs.MatchName(folder, name));
                if (fs.Exists(path)) {
                    found.push_back({place.simulator, kind, std::move(path), root.prefix});
                }
            }
        }
    }
    return found;
}

}  // namespace tavlo
