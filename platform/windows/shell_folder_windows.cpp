#include <shlobj.h>
#include <windows.h>

#include "platform/shell_folder.h"

namespace tavlo {

std::string GetSpecialFolderPath(std::int32_t folderId, std::int32_t flags) {
    char buffer[MAX_PATH + 1] = {};
    // A null token asks for the current user's folder, the one the simulator reads.
    const HRESULT result =
        SHGetFolderPathA(nullptr, folderId, nullptr, static_cast<DWORD>(flags), buffer);
    if (result != S_OK) {
        return {};
    }
    return std::string(buffer);
}

LaunchFilePlaces FindLaunchFilePlaces() {
    KnownFolderPaths folders;
    folders.appData = GetSpecialFolderPath(kCsidlAppData, kShgfpTypeCurrent);
    folders.localAppData = GetSpecialFolderPath(kCsidlLocalAppData, kShgfpTypeCurrent);
    folders.programData = GetSpecialFolderPath(kCsidlCommonAppData, kShgfpTypeCurrent);
    LaunchFilePlaces places;
    places.folders.push_back(std::move(folders));
    return places;
}

std::vector<KnownFolderPaths> LaunchFileFolders() {
    return FindLaunchFilePlaces().folders;
}

}  // namespace tavlo
