#pragma once

// The operating system's file system behind the FileSystem interface.

#include "core/file_system.h"

namespace tavlo {

// The system calls the backend writes with (posix/file_calls_posix.h or
// windows/file_calls_windows.h).
class FileCalls;

class NativeFileSystem : public FileSystem {
public:
    NativeFileSystem();
    // Writes through calls, which must outlive the object: for tests that
    // make a system call fail.
    explicit NativeFileSystem(const FileCalls& calls);

    char Separator() const override;
    std::string ReadAll(const std::string& path) override;
    bool Exists(const std::string& path) override;
    EntryKind KindOf(const std::string& path) override;
    bool IsReadOnly(const std::string& path) override;
    std::vector<std::string> ListByExtension(const std::string& folder,
                                             std::string_view extension) override;
    void Copy(const std::string& from, const std::string& to) override;
    void WriteAll(const std::string& path, std::string_view bytes) override;
    void CreateFolders(const std::string& folder) override;
    void Remove(const std::string& path) override;
    std::string MatchName(const std::string& folder, const std::string& name) override;
    std::unique_ptr<WriteBatch> StartWriteBatch() override;
    std::size_t RemoveStaleTemporaryFiles(const std::string& folder) override;

private:
    const FileCalls* calls_;
};

}  // namespace tavlo
