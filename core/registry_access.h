#pragma once

// The registry operations the trust-provider check works through. Key handles
// and status codes are those of the Windows registry functions; the platform
// provides them over the real registry or over a store of its own.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tavlo {

// A registry key handle, wide enough for a Windows HKEY. 0 is no key.
using RegistryKey = std::uintptr_t;

// The status a registry function returns, passed through unchanged.
using RegistryStatus = std::int32_t;

// The 4 bytes of a REG_DWORD, lowest byte first.
using DwordBytes = std::array<std::uint8_t, 4>;

inline constexpr RegistryKey kNoKey = 0;
inline constexpr RegistryKey kHkeyCurrentUser = 0x80000001;  // HKEY_CURRENT_USER
inline constexpr RegistryStatus kErrorSuccess = 0;

// The registry cannot be reached at all: its functions cannot be loaded or its
// store cannot be read. Not a status: it ends whatever the caller was doing.
class RegistryUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RegistryAccess {
public:
    virtual ~RegistryAccess() = default;

    // Opens an existing key with full access: its handle, or 0 when it cannot
    // be opened. The caller closes the handle.
    virtual RegistryKey RegOpenKeyAll(RegistryKey root, const std::string& subKey) = 0;

    // Opens the key, creating it (and its missing parents) first if need be:
    // its handle, or 0. The caller closes the handle.
    virtual RegistryKey RegCreateKeyAll(RegistryKey root, const std::string& subKey) = 0;

    // Clears StateBytes and reads the value into it. Data of any type that fit
    // in 4 bytes are read with status 0, the bytes they leave out staying 0.
    virtual RegistryStatus RegQueryDword(RegistryKey key, const std::string& valueName) = 0;

    // The data of the last query.
    virtual const DwordBytes& StateBytes() const = 0;

    // Writes the 4 bytes as a REG_DWORD, replacing a value of any type.
    virtual RegistryStatus RegSetDword(RegistryKey key, const std::string& valueName,
                                       const DwordBytes& bytes) = 0;

    virtual RegistryStatus RegCloseKey(RegistryKey key) = 0;
};

}  // namespace tavlo
