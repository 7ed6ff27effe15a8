#include "tests/support/memory_registry.h"

#include <algorithm>
#include <stdexcept>

namespace tavlo::test {
namespace {

std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts;
    if (!RegistryTree::SplitPath(path, parts)) {
        throw std::invalid_argument("bad key path " + path);
    }
    return parts;
}

const char* CallName(RegistryCall call) {
    switch (call) {
        case RegistryCall::Open:
            return "RegOpenKeyExA";
        case RegistryCall::Create:
            return "RegCreateKeyExA";
        case RegistryCall::Query:
            return "RegQueryValueExA";
        case RegistryCall::Set:
            return "RegSetValueExA";
        case RegistryCall::Close:
            return "RegCloseKey";
    }
    return "?";
}

}  // namespace

void PrintTo(RegistryCall call, std::ostream* os) {
    *os << CallName(call);
}

void MemoryRegistry::PutKey(const std::string& path) {
    bool created = false;
    RegistryTree::Create(*tree_.Root(kHkeyCurrentUser), Parts(path), created);
}

void MemoryRegistry::PutValue(const std::string& path, const std::string& name, std::uint32_t type,
                              const std::string& data) {
    bool created = false;
    RegistryTree::Create(*tree_.Root(kHkeyCurrentUser), Parts(path), created)
        .SetValue(RegistryValue{name, type, data});
}

void MemoryRegistry::PutDword(const std::string& path, const std::string& name,
                              std::uint32_t value) {
    std::string data;
    for (int i = 0; i < 4; ++i) {
        data += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    PutValue(path, name, kRegDword, data);
}

bool MemoryRegistry::HasKey(const std::string& path) const {
    return RegistryTree::Find(*tree_.Root(kHkeyCurrentUser), Parts(path)) != nullptr;
}

std::optional<RegistryValue> MemoryRegistry::Value(const std::string& path,
                                                   const std::string& name) const {
    const RegistryKeyNode* key = RegistryTree::Find(*tree_.Root(kHkeyCurrentUser), Parts(path));
    const RegistryValue* value = key ? key->FindValue(name) : nullptr;
    return value ? std::optional<RegistryValue>(*value) : std::nullopt;
}

void MemoryRegistry::Record(RegistryCall call) {
    calls_.push_back(call);
    if (unreachable_.count(call) != 0) {
        throw RegistryUnavailable(std::string("cannot load ") + CallName(call));
    }
}

std::size_t MemoryRegistry::openKeys() const {
    std::size_t open = 0;
    for (const RegistryKey key : issued_) {
        if (closes_.count(key) == 0) {
            ++open;
        }
    }
    return open;
}

testing::AssertionResult MemoryRegistry::EachKeyClosedOnce() const {
    for (const RegistryKey key : issued_) {
        const auto it = closes_.find(key);
        const int count = it == closes_.end() ? 0 : it->second;
        if (count != 1) {
            return testing::AssertionFailure()
                   << "key " << key << " was closed " << count << " times";
        }
    }
    for (const auto& [key, count] : closes_) {
        if (std::find(issued_.begin(), issued_.end(), key) == issued_.end()) {
            return testing::AssertionFailure()
                   << "key " << key << " was closed " << count << " times but never opened";
        }
    }
    return testing::AssertionSuccess() << issued_.size() << " keys, each closed once";
}

RegistryStatus MemoryRegistry::RegOpenKeyExA(RegistryKey key, const char* subKey,
                                             std::uint32_t options, std::uint32_t samDesired,
                                             RegistryKey* result) {
    Record(RegistryCall::Open);
    if (refuseOpen_ != 0) {
        if (result) {
            *result = kNoKey;
        }
        return refuseOpen_;
    }
    const RegistryStatus status =
        RegistryStore::RegOpenKeyExA(key, subKey, options, samDesired, result);
    if (status == kErrorSuccess) {
        issued_.push_back(*result);
    }
    return status;
}

RegistryStatus MemoryRegistry::RegCreateKeyExA(RegistryKey key, const char* subKey,
                                               std::uint32_t reserved, char* className,
                                               std::uint32_t options, std::uint32_t samDesired,
                                               void* securityAttributes, RegistryKey* result,
                                               std::uint32_t* disposition) {
    Record(RegistryCall::Create);
    if (refuseCreate_ != 0) {
        if (result) {
            *result = kNoKey;
        }
        return refuseCreate_;
    }
    const RegistryStatus status =
        RegistryStore::RegCreateKeyExA(key, subKey, reserved, className, options, samDesired,
                                       securityAttributes, result, disposition);
    if (status == kErrorSuccess) {
        issued_.push_back(*result);
    }
    return status;
}

RegistryStatus MemoryRegistry::RegQueryValueExA(RegistryKey key, const char* valueName,
                                                std::uint32_t* reserved, std::uint32_t* type,
                                                std::uint8_t* data, std::uint32_t* dataSize) {
    Record(RegistryCall::Query);
    return RegistryStore::RegQueryValueExA(key, valueName, reserved, type, data, dataSize);
}

RegistryStatus MemoryRegistry::RegSetValueExA(RegistryKey key, const char* valueName,
                                              std::uint32_t reserved, std::uint32_t type,
                                              const std::uint8_t* data, std::uint32_t dataSize) {
    Record(RegistryCall::Set);
    if (refuseWrite_ != 0) {
        return refuseWrite_;
    }
    return RegistryStore::RegSetValueExA(key, valueName, reserved, type, data, dataSize);
}

RegistryStatus MemoryRegistry::RegCloseKey(RegistryKey key) {
    ++closes_[key];
    Record(RegistryCall::Close);
    return RegistryStore::RegCloseKey(key);
}

}  // namespace tavlo::test
