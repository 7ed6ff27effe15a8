#include "fuzz/confined_file_system.h"

#include <cstdio>
#include <cstdlib>

namespace tavlo::fuzz {

namespace {

bool IsPlainEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

// A batch whose every file must lie where a write may go.
class ConfinedBatch final : public WriteBatch {
public:
    ConfinedBatch(std::unique_ptr<WriteBatch> inner, std::string appFolder, std::string chosenFile)
        : inner_(std::move(inner)),
          appFolder_(std::move(appFolder)),
          chosenFile_(std::move(chosenFile)) {}

    void Add(const std::string& path, std::string_view bytes) override {
        if (path != chosenFile_) {
            RequireDirectlyIn(appFolder_, path, "batch write");
        }
        inner_->Add(path, bytes);
    }
    WriteBatchOutcome Commit() override { return inner_->Commit(); }

private:
    std::unique_ptr<WriteBatch> inner_;
    std::string appFolder_;
    std::string chosenFile_;
};

}  // namespace

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

void RequireDirectlyIn(const std::string& folder, const std::string& path, const char* what) {
    const std::string prefix = folder + "/";
    if (path.compare(0, prefix.size(), prefix) != 0 ||
        !IsPlainEntryName(std::string_view(path).substr(prefix.size()))) {
        std::fprintf(stderr, "%s outside %s: \"%s\"\n", what, folder.c_str(), path.c_str());
        std::abort();
    }
}

ConfinedFileSystem::ConfinedFileSystem(std::string appFolder, std::string chosenFile)
    : appFolder_(std::move(appFolder)), chosenFile_(std::move(chosenFile)) {}

std::string ConfinedFileSystem::ReadAll(const std::string& path) {
    if (path != chosenFile_) {
        RequireDirectlyIn(appFolder_, path, "read");
    }
    return MemoryFileSystem::ReadAll(path);
}

bool ConfinedFileSystem::Exists(const std::string& path) {
    RequireDirectlyIn(appFolder_, path, "existence test");
    return MemoryFileSystem::Exists(path);
}

std::vector<std::string> ConfinedFileSystem::ListByExtension(const std::string& folder,
                                                             std::string_view extension) {
    Require(folder == appFolder_, "a folder other than the application folder was listed");
    return MemoryFileSystem::ListByExtension(folder, extension);
}

void ConfinedFileSystem::Copy(const std::string& from, const std::string& to) {
    RequireDirectlyIn(appFolder_, to, "copy");
    MemoryFileSystem::Copy(from, to);
}

void ConfinedFileSystem::WriteAll(const std::string& path, std::string_view bytes) {
    if (path != chosenFile_) {
        RequireDirectlyIn(appFolder_, path, "write");
    }
    MemoryFileSystem::WriteAll(path, bytes);
}

void ConfinedFileSystem::CreateFolders(const std::string& folder) {
    RequireDirectlyIn(appFolder_, folder, "new folder");
    MemoryFileSystem::CreateFolders(folder);
}

std::string ConfinedFileSystem::MatchName(const std::string& folder, const std::string& name) {
    RequireDirectlyIn(appFolder_, folder + "/" + name, "name lookup");
    const std::string match = MemoryFileSystem::MatchName(folder, name);
    RequireDirectlyIn(appFolder_, folder + "/" + match, "matched name");
    return match;
}

std::unique_ptr<WriteBatch> ConfinedFileSystem::StartWriteBatch() {
    return std::make_unique<ConfinedBatch>(MemoryFileSystem::StartWriteBatch(), appFolder_,
                                           chosenFile_);
}

std::size_t ConfinedFileSystem::RemoveStaleTemporaryFiles(const std::string& folder) {
    const std::string chosenFolder = chosenFile_.substr(0, chosenFile_.rfind('/'));
    Require(folder == appFolder_ || folder == chosenFolder,
            "temporary files were cleaned outside the application folder and the chosen file's");
    return MemoryFileSystem::RemoveStaleTemporaryFiles(folder);
}

}  // namespace tavlo::fuzz
