#pragma once

// The five registry functions of the system, one call each, with the
// arguments of their ANSI forms. modRegistry reaches the registry only
// through them, so a test can put a store of its own in their place.

#include <cstdint>
#include <memory>

#include "core/registry_access.h"

namespace tavlo {

// Access masks, options, value types and dispositions.
inline constexpr std::uint32_t kKeyAllAccess = 0xF003F;    // KEY_ALL_ACCESS
inline constexpr std::uint32_t kRegOptionNonVolatile = 0;  // REG_OPTION_NON_VOLATILE
inline constexpr std::uint32_t kRegNone = 0;               // REG_NONE
inline constexpr std::uint32_t kRegSz = 1;                 // REG_SZ
inline constexpr std::uint32_t kRegBinary = 3;             // REG_BINARY
inline constexpr std::uint32_t kRegDword = 4;              // REG_DWORD
inline constexpr std::uint32_t kRegCreatedNewKey = 1;      // REG_CREATED_NEW_KEY
inline constexpr std::uint32_t kRegOpenedExistingKey = 2;  // REG_OPENED_EXISTING_KEY

// Status codes the registry functions return.
inline constexpr RegistryStatus kErrorFileNotFound = 2;       // ERROR_FILE_NOT_FOUND
inline constexpr RegistryStatus kErrorAccessDenied = 5;       // ERROR_ACCESS_DENIED
inline constexpr RegistryStatus kErrorInvalidHandle = 6;      // ERROR_INVALID_HANDLE
inline constexpr RegistryStatus kErrorInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
inline constexpr RegistryStatus kErrorBadPathname = 161;      // ERROR_BAD_PATHNAME
inline constexpr RegistryStatus kErrorMoreData = 234;         // ERROR_MORE_DATA
inline constexpr RegistryStatus kErrorKeyDeleted = 1018;      // ERROR_KEY_DELETED

class RegistryBackend {
public:
    virtual ~RegistryBackend() = default;

    // Each call takes and returns what the system function of the same name
    // does; a null pointer stands for an argument left out. They throw
    // RegistryUnavailable when the registry cannot be reached at all.
    virtual RegistryStatus RegOpenKeyExA(RegistryKey key, const char* subKey, std::uint32_t options,
                                         std::uint32_t samDesired, RegistryKey* result) = 0;
    virtual RegistryStatus RegCreateKeyExA(RegistryKey key, const char* subKey,
                                           std::uint32_t reserved, char* className,
                                           std::uint32_t options, std::uint32_t samDesired,
                                           void* securityAttributes, RegistryKey* result,
                                           std::uint32_t* disposition) = 0;
    virtual RegistryStatus RegQueryValueExA(RegistryKey key, const char* valueName,
                                            std::uint32_t* reserved, std::uint32_t* type,
                                            std::uint8_t* data, std::uint32_t* dataSize) = 0;
    virtual RegistryStatus RegSetValueExA(RegistryKey key, const char* valueName,
                                          std::uint32_t reserved, std::uint32_t type,
                                          const std::uint8_t* data, std::uint32_t dataSize) = 0;
    virtual RegistryStatus RegCloseKey(RegistryKey key) = 0;
};

// The registry the program uses on this system: the Windows registry on
// Windows, a file of the program's own elsewhere.
std::unique_ptr<RegistryBackend> MakeSystemRegistryBackend();

}  // namespace tavlo
