#pragma once

// The registry's strings on Windows: RegOpenKeyExA and RegQueryValueExA.

#include "platform/simulator_folder.h"

namespace tavlo {

class SystemRegistryStrings : public RegistryStrings {
public:
    // The value's text up to its first NUL when it is a REG_SZ or
    // REG_EXPAND_SZ (not expanded), or none: a key or value that is missing
    // or cannot be read, a value of another type.
    std::optional<std::string> String(RegistryRoot root, std::string_view key,
                                      std::string_view value) override;
};

}  // namespace tavlo
