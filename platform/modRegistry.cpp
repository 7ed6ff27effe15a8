#include "platform/modRegistry.h"

namespace tavlo {

RegistryKey modRegistry::RegOpenKeyAll(RegistryKey root, const std::string& subKey) {
    RegistryKey key = kNoKey;
    const RegistryStatus status =
        backend_.RegOpenKeyExA(root, subKey.c_str(), 0, kKeyAllAccess, &key);
    return status == kErrorSuccess ? key : kNoKey;
}

RegistryKey modRegistry::RegCreateKeyAll(RegistryKey root, const std::string& subKey) {
    RegistryKey key = kNoKey;
    std::uint32_t disposition = 0;
    const RegistryStatus status =
        backend_.RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, kRegOptionNonVolatile,
                                 kKeyAllAccess, nullptr, &key, &disposition);
    return status == kErrorSuccess ? key : kNoKey;
}

RegistryStatus modRegistry::RegQueryDword(RegistryKey key, const std::string& valueName) {
    StateBytes_.fill(0);
    // The type and size the call reports back are not looked at: whatever
    // fits in the 4 bytes is read.
    std::uint32_t type = kRegDword;
    std::uint32_t size = static_cast<std::uint32_t>(StateBytes_.size());
    return backend_.RegQueryValueExA(key, valueName.c_str(), nullptr, &type, StateBytes_.data(),
                                     &size);
}

RegistryStatus modRegistry::RegSetDword(RegistryKey key, const std::string& valueName,
                                        const DwordBytes& bytes) {
    return backend_.RegSetValueExA(key, valueName.c_str(), 0, kRegDword, bytes.data(),
                                   static_cast<std::uint32_t>(bytes.size()));
}

RegistryStatus modRegistry::RegCloseKey(RegistryKey key) {
    return backend_.RegCloseKey(key);
}

}  // namespace tavlo
