#pragma once

// A file system in memory that ends the fuzzer's run (abort) as soon as the
// program touches any path but the one file the user chose (to read or to
// write) and the files directly inside the application folder.

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/memory_file_system.h"

namespace tavlo::fuzz {

// Aborts with a message when path is not folder + '/' + a name that holds
// no separator and is neither "." nor "..".
void RequireDirectlyIn(const std::string& folder, const std::string& path, const char* what);

// Aborts with a message unless condition holds.
void Require(bool condition, const char* what);

class ConfinedFileSystem : public test::MemoryFileSystem {
public:
    ConfinedFileSystem(std::string appFolder, std::string chosenFile);

    std::string ReadAll(const std::string& path) override;
    bool Exists(const std::string& path) override;
    std::vector<std::string> ListByExtension(const std::string& folder,
                                             std::string_view extension) override;
    void Copy(const std::string& from, const std::string& to) override;
    void WriteAll(const std::string& path, std::string_view bytes) override;
    void CreateFolders(const std::string& folder) override;
    std::string MatchName(const std::string& folder, const std::string& name) override;
    std::unique_ptr<WriteBatch> StartWriteBatch() override;
    std::size_t RemoveStaleTemporaryFiles(const std::string& folder) override;

private:
    std::string appFolder_;
    std::string chosenFile_;
};

}  // namespace tavlo::fuzz
