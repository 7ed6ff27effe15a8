#pragma once

// The registry helpers: each wraps one registry function with fixed arguments
// and reduces its outcome to a handle or 0, or the function's status.

#include "core/registry_access.h"
#include "platform/registry_backend.h"

namespace tavlo {

class modRegistry : public RegistryAccess {
public:
    explicit modRegistry(RegistryBackend& backend) : backend_(backend) {}

    RegistryKey RegOpenKeyAll(RegistryKey root, const std::string& subKey) override;
    RegistryKey RegCreateKeyAll(RegistryKey root, const std::string& subKey) override;
    RegistryStatus RegQueryDword(RegistryKey key, const std::string& valueName) override;
    const DwordBytes& StateBytes() const override { return StateBytes_; }
    RegistryStatus RegSetDword(RegistryKey key, const std::string& valueName,
                               const DwordBytes& bytes) override;
    RegistryStatus RegCloseKey(RegistryKey key) override;

private:
    RegistryBackend& backend_;
    DwordBytes StateBytes_{};
};

}  // namespace tavlo
