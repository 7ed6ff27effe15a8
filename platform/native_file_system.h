#pragma once

// The operating system's file system behind the FileSystem interface.

#include "core/file_system.h"

namespace tavlo {

class NativeFileSystem : public FileSystem {
public:
    char Separator() const override;
    std::string ReadAll(const std::string& path) override;
    bool Exists(const std::string& path) override;
    std::vector<std::string> ListByExtension(const std::string& folder,
                                             std::string_view extension) override;
    void Copy(const std::string& from, const std::string& to) override;
    void WriteAll(const std::string& path, std::string_view bytes) override;
    void CreateFolders(const std::string& folder) override;
    std::string MatchName(const std::string& folder, const std::string& name) override;
};

}  // namespace tavlo
