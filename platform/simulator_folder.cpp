#include "platform/simulator_folder.h"

#include "core/text_rules.h"
#include "core/wine_registry_file.h"
#include "platform/code_page.h"

namespace tavlo {
namespace {

// The path with '/' for every separator and none at its end.
std::string Plain(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

class PrefixRegistry : public RegistryStrings {
public:
    PrefixRegistry(FileSystem& fs, std::string prefix) : fs_(fs), prefix_(std::move(prefix)) {}

    std::optional<std::string> String(RegistryRoot root, std::string_view key,
                                      std::string_view value) override {
        const bool user = root == RegistryRoot::CurrentUser;
        std::optional<WineRegistryFile>& file = user ? user_ : system_;
        if (!file) {
            std::string text;
            const std::string path = JoinPath(fs_, prefix_, user ? "user.reg" : "system.reg");
            // Only a file is read: a pipe in its place would never end.
            try {
                if (fs_.KindOf(path) == EntryKind::File) {
                    text = fs_.ReadAll(path);
                }
            } catch (const FileError&) {
            }
            file = WineRegistryFile::Parse(text);
        }
        const std::optional<std::string> found = file->String(key, value);
        if (!found || !FitsAnsi(*found)) {
            return std::nullopt;
        }
        return Utf8ToAnsi(*found);
    }

private:
    FileSystem& fs_;
    std::string prefix_;
    std::optional<WineRegistryFile> user_;
    std::optional<WineRegistryFile> system_;
};

}  // namespace

std::unique_ptr<RegistryStrings> PrefixRegistryStrings(FileSystem& fs, std::string prefix) {
    return std::make_unique<PrefixRegistry>(fs, std::move(prefix));
}

std::optional<SimulatorSurroundings> SurroundingsAmong(const FileSystem& fs,
                                                       const std::string& path,
                                                       const std::vector<KnownFolderPaths>& roots,
                                                       RegistryStrings& registry,
                                                       const std::string& dosDevices) {
    const std::string folder = FolderOf(fs, path);
    if (folder.empty()) {
        return std::nullopt;
    }
    const std::string plainFolder = Plain(folder);
    for (const KnownFolderPaths& root : roots) {
        for (const SimulatorPlace& place : SimulatorPlaces()) {
            const std::string& known = root.Of(place.knownFolder);
            if (known.empty()) {
                continue;
            }
            std::string placeFolder = Plain(known);
            for (const std::string_view name : place.folder) {
                placeFolder += '/';
                placeFolder += name;
            }
            if (!EqualsNoCase(placeFolder, plainFolder)) {
                continue;
            }
            SimulatorSurroundings surroundings;
            surroundings.place = &place;
            surroundings.launchFileFolder = folder;
            surroundings.dosDevices = dosDevices;
            surroundings.located = true;
            for (const FolderKey& key : place.folderKeys) {
                std::optional<std::string> value = registry.String(key.root, key.key, key.value);
                if (value && !value->empty()) {
                    surroundings.simulatorFolder = std::move(value);
                    break;
                }
            }
            if (!place.folderKeys.empty()) {
                surroundings.folderLookedFor = FolderKeyWords(place.folderKeys.front());
            }
            return surroundings;
        }
    }
    return std::nullopt;
}

}  // namespace tavlo
