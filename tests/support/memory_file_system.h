#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/file_system.h"

namespace tavlo::test {

// A file system in memory, with '/' as separator. Files are listed in the
// order they were first written. Reads, writes and copies of chosen paths can
// be made to fail with a FileError, and every write is recorded. A batch
// keeps its files aside until Commit, which puts them in place one by one
// (each a write) up to a path chosen to fail.
class MemoryFileSystem : public FileSystem {
public:
    char Separator() const override { return '/'; }
    std::string ReadAll(const std::string& path) override;
    bool Exists(const std::string& path) override;
    // A file put there, or a folder made or holding one.
    EntryKind KindOf(const std::string& path) override;
    // True for the paths MarkReadOnly named.
    bool IsReadOnly(const std::string& path) override;
    std::vector<std::string> ListByExtension(const std::string& folder,
                                             std::string_view extension) override;
    void Copy(const std::string& from, const std::string& to) override;
    void WriteAll(const std::string& path, std::string_view bytes) override;
    void CreateFolders(const std::string& folder) override;
    // Throws as the system does when there is no file at path, or when
    // FailRemoveOf named it.
    void Remove(const std::string& path) override;
    std::string MatchName(const std::string& folder, const std::string& name) override;
    std::unique_ptr<WriteBatch> StartWriteBatch() override;
    // Holds no temporary files: records the folder and removes nothing.
    std::size_t RemoveStaleTemporaryFiles(const std::string& folder) override;

    // Test set-up and inspection.
    void Put(const std::string& path, const std::string& bytes);
    bool Has(const std::string& path) const { return files_.count(path) != 0; }
    const std::string& Get(const std::string& path) const { return files_.at(path); }
    void FailReadOf(const std::string& path) { failRead_.insert(path); }
    void MarkReadOnly(const std::string& path) { readOnly_.insert(path); }
    void FailRemoveOf(const std::string& path) { failRemove_.insert(path); }
    // WriteAll and a batch's Add of path fail.
    void FailWriteOf(const std::string& path) { failWrite_.insert(path); }
    // A batch's Commit stops at path, as when its sync or rename fails.
    void FailCommitOf(const std::string& path) { failCommit_.insert(path); }
    const std::vector<std::string>& writes() const { return writes_; }
    const std::set<std::string>& folders() const { return folders_; }
    // How many files each committed batch held, in the order of the commits.
    const std::vector<std::size_t>& commits() const { return commits_; }
    // The folders RemoveStaleTemporaryFiles was asked to clean, in order.
    const std::vector<std::string>& cleanedFolders() const { return cleanedFolders_; }
    // How often a folder was listed or searched entry by entry
    // (ListByExtension, and MatchName without an exact match).
    int listings() const { return listings_; }

private:
    class Batch;

    std::map<std::string, std::string> files_;
    std::vector<std::string> order_;
    std::set<std::string> failRead_;
    std::set<std::string> readOnly_;
    std::set<std::string> failWrite_;
    std::set<std::string> failCommit_;
    std::set<std::string> failRemove_;
    std::vector<std::string> writes_;
    std::set<std::string> folders_;
    std::vector<std::size_t> commits_;
    std::vector<std::string> cleanedFolders_;
    int listings_ = 0;
};

}  // namespace tavlo::test
