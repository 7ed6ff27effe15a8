#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "platform/windows/simulator_folder_windows.h"

#include "platform/shell_folder.h"

#include <windows.h>

#include <vector>

namespace tavlo {
namespace {

struct KeyCloser {
    HKEY key;
    ~KeyCloser() { RegCloseKey(key); }
};

}  // namespace

std::optional<std::string> SystemRegistryStrings::String(RegistryRoot root, std::string_view key,
                                                         std::string_view value) {
    HKEY opened = nullptr;
    const std::string keyName(key);
    if (RegOpenKeyExA(root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE,
                      keyName.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const KeyCloser closer{opened};
    const std::string valueName(value);
    // The value may change between the two calls: a few tries.
    for (int tries = 0; tries < 4; ++tries) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExA(opened, valueName.c_str(), nullptr, &type, nullptr, &size) !=
                ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ)) {
            return std::nullopt;
        }
        std::vector<char> data(static_cast<std::size_t>(size) + 1, '\0');
        DWORD got = size;
        const LONG status = RegQueryValueExA(opened, valueName.c_str(), nullptr, &type,
                                             reinterpret_cast<BYTE*>(data.data()), &got);
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
            return std::nullopt;
        }
        std::string text(data.data(), got);
        const std::size_t nul = text.find('\0');
        if (nul != std::string::npos) {
            text.resize(nul);
        }
        return text;
    }
    return std::nullopt;
}

std::optional<SimulatorSurroundings> SurroundingsOfLaunchFile(FileSystem& fs,
                                                              const std::string& path) {
    SystemRegistryStrings registry;
    return SurroundingsAmong(fs, path, LaunchFileFolders(), registry, std::string());
}

}  // namespace tavlo
