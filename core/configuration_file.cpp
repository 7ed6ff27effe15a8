#include "core/configuration_file.h"

#include <algorithm>

#include "core/file_names.h"
#include "core/section_library.h"
#include "core/text_rules.h"

namespace tavlo {

std::string ConfigurationText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name;
        text += kCrLf;
    }
    return text;
}

std::string ConfigurationTarget(const std::string& chosenName) {
    const std::size_t tail = std::min(chosenName.size(), kConfigurationExtension.size());
    const std::string ending =
        ToLowerAnsi(std::string_view(chosenName).substr(chosenName.size() - tail));
    return ending == kConfigurationExtension ? chosenName
                                             : chosenName + std::string(kConfigurationExtension);
}

std::vector<std::string> ConfigurationNames(std::string_view text, FileSystem& fs,
                                            const std::string& appFolder) {
    std::vector<std::string> names;
    for (const std::string& line : SplitLines(text)) {
        std::string name = Trim(line);
        const std::string fileName = name + std::string(kSectionExtension);
        if (name.empty() || !IsPlainFileName(fileName)) {
            continue;
        }
        if (fs.Exists(AppFilePath(fs, appFolder, fileName))) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

void WriteConfiguration(FileSystem& fs, const std::string& path,
                        const std::vector<std::string>& names) {
    fs.WriteAll(path, ConfigurationText(names));
}

std::vector<std::string> ReadConfiguration(FileSystem& fs, const std::string& path,
                                           const std::string& appFolder) {
    return ConfigurationNames(fs.ReadAll(path), fs, appFolder);
}

}  // namespace tavlo
