#include "platform/batch_targets.h"

namespace tavlo {

void BatchTargets::Add(const std::string& folder, std::string_view name, std::uint64_t serial) {
    auto [found, added] =
        folderIndex_.try_emplace(folder, static_cast<std::uint32_t>(folders_.size()));
    if (added) {
        folders_.push_back(folder);
    }
    entries_.push_back(
        Entry{names_.size(), static_cast<std::uint32_t>(name.size()), found->second, serial});
    names_ += name;
}

void BatchTargets::Clear() {
    entries_.clear();
    names_.clear();
    folders_.clear();
    folderIndex_.clear();
}

}  // namespace tavlo
