#include "tests/support/memory_file_system.h"

#include <algorithm>

#include "core/text_rules.h"

namespace tavlo::test {

std::string MemoryFileSystem::ReadAll(const std::string& path) {
    if (failRead_.count(path)) {
        throw FileError("cannot read", path, "Permission denied");
    }
    const auto it = files_.find(path);
    if (it == files_.end()) {
        throw FileError("cannot open", path, "No such file or directory");
    }
    return it->second;
}

bool MemoryFileSystem::Exists(const std::string& path) {
    return files_.count(path) != 0;
}

bool MemoryFileSystem::IsReadOnly(const std::string& path) {
    return readOnly_.count(path) != 0 && files_.count(path) != 0;
}

EntryKind MemoryFileSystem::KindOf(const std::string& path) {
    if (files_.count(path) != 0) {
        return EntryKind::File;
    }
    if (folders_.count(path) != 0) {
        return EntryKind::Folder;
    }
    const std::string prefix = path + "/";
    const auto after = files_.lower_bound(prefix);
    return after != files_.end() && after->first.rfind(prefix, 0) == 0 ? EntryKind::Folder
                                                                       : EntryKind::Missing;
}

std::vector<std::string> MemoryFileSystem::ListByExtension(const std::string& folder,
                                                           std::string_view extension) {
    ++listings_;
    std::vector<std::string> names;
    const std::string prefix = folder + "/";
    for (const std::string& path : order_) {
        if (path.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string name = path.substr(prefix.size());
        if (name.find('/') == std::string::npos && name.size() >= extension.size() &&
            EqualsNoCase(std::string_view(name).substr(name.size() - extension.size()),
                         extension)) {
            names.push_back(name);
        }
    }
    return names;
}

void MemoryFileSystem::Copy(const std::string& from, const std::string& to) {
    WriteAll(to, ReadAll(from));
}

void MemoryFileSystem::WriteAll(const std::string& path, std::string_view bytes) {
    if (failWrite_.count(path)) {
        throw FileError("cannot write", path, "No space left on device");
    }
    writes_.push_back(path);
    Put(path, std::string(bytes));
}

void MemoryFileSystem::CreateFolders(const std::string& folder) {
    folders_.insert(folder);
}

std::string MemoryFileSystem::MatchName(const std::string& folder, const std::string& name) {
    const std::string prefix = folder + "/";
    // An exact match wins, as on a file system that tells letter cases apart:
    // a file, or a folder that holds one.
    const std::string folderPrefix = prefix + name + "/";
    if (const auto below = files_.lower_bound(folderPrefix);
        files_.count(prefix + name) ||
        (below != files_.end() && below->first.rfind(folderPrefix, 0) == 0)) {
        return name;
    }
    ++listings_;
    for (const std::string& path : order_) {
        if (path.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string rest = path.substr(prefix.size());
        const std::string entry = rest.substr(0, rest.find('/'));
        if (EqualsNoCase(entry, name)) {
            return entry;
        }
    }
    return name;
}

class MemoryFileSystem::Batch final : public WriteBatch {
public:
    explicit Batch(MemoryFileSystem& fs) : fs_(fs) {}

    void Add(const std::string& path, std::string_view bytes) override {
        if (fs_.failWrite_.count(path)) {
            throw FileError("cannot write", path, "No space left on device");
        }
        pending_.emplace_back(path, std::string(bytes));
    }

    WriteBatchOutcome Commit() override {
        WriteBatchOutcome outcome;
        fs_.commits_.push_back(pending_.size());
        for (const auto& [path, bytes] : pending_) {
            if (fs_.failCommit_.count(path)) {
                outcome.failure = FileError("cannot write", path, "Input/output error");
                break;
            }
            fs_.writes_.push_back(path);
            fs_.Put(path, bytes);
            ++outcome.placed;
        }
        pending_.clear();
        return outcome;
    }

private:
    MemoryFileSystem& fs_;
    std::vector<std::pair<std::string, std::string>> pending_;
};

std::unique_ptr<WriteBatch> MemoryFileSystem::StartWriteBatch() {
    return std::make_unique<Batch>(*this);
}

std::size_t MemoryFileSystem::RemoveStaleTemporaryFiles(const std::string& folder) {
    cleanedFolders_.push_back(folder);
    return 0;
}

void MemoryFileSystem::Put(const std::string& path, const std::string& bytes) {
    if (!files_.count(path)) {
        order_.push_back(path);
    }
    files_[path] = bytes;
}

void MemoryFileSystem::Remove(const std::string& path) {
    if (failRemove_.count(path)) {
        throw FileError("cannot remove", path, "Permission denied");
    }
    if (!files_.count(path)) {
        throw FileError("cannot remove", path, "No such file or directory");
    }
    files_.erase(path);
    order_.erase(std::remove(order_.begin(), order_.end(), path), order_.end());
}

}  // namespace tavlo::test
