#include "core/file_system.h"

#include "core/text_rules.h"

namespace tavlo {

FileError::FileError(const std::string& action, std::string path, std::string reason)
    : std::runtime_error(action + " " + path + ": " + reason),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

std::string JoinPath(const FileSystem& fs, const std::string& folder, const std::string& name) {
    return folder + fs.Separator() + name;
}

std::string FolderOf(const FileSystem& fs, const std::string& path) {
    std::size_t cut = path.rfind(fs.Separator());
    if (fs.Separator() == '\\') {
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos && (cut == std::string::npos || slash > cut)) {
            cut = slash;
        }
    }
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string AppFilePath(FileSystem& fs, const std::string& appFolder, const std::string& name) {
    return JoinPath(fs, appFolder, fs.MatchName(appFolder, name));
}

std::vector<std::string> ReadLines(FileSystem& fs, const std::string& path) {
    return SplitLines(fs.ReadAll(path));
}

void WriteTextAndLineEnd(FileSystem& fs, const std::string& path, std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + kCrLf.size());
    bytes.append(text);
    bytes.append(kCrLf);
    fs.WriteAll(path, bytes);
}

}  // namespace tavlo
