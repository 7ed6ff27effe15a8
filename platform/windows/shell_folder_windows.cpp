#include <shlobj.h>
#include <windows.h>

#include <map>
#include <mutex>
#include <utility>

#include "platform/shell_folder.h"

namespace tavlo {

namespace {

// The shell's answers of this run, by folder id and flags. A user's folders
// do not move while the program runs, and each query costs the shell a
// dozen trips to the registry (under Wine to its server); start-up asks for
// the application data twice, and the search for launch files again on a
// thread of its own. A query that failed is asked again the next time.
struct Answers {
    std::mutex lock;
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> folders;
};

// Never destroyed: a search still running when the program ends may ask.
Answers& KnownAnswers() {
    static Answers* const answers = new Answers;
    return *answers;
}

}  // namespace

std::string GetSpecialFolderPath(std::int32_t folderId, std::int32_t flags) {
    Answers& answers = KnownAnswers();
    const std::pair<std::int32_t, std::int32_t> key(folderId, flags);
    {
        const std::lock_guard<std::mutex> hold(answers.lock);
        const auto known = answers.folders.find(key);
        if (known != answers.folders.end()) {
            return known->second;
        }
    }
    char buffer[MAX_PATH + 1] = {};
    // A null token asks for the current user's folder, the one the simulator reads.
    const HRESULT result =
        SHGetFolderPathA(nullptr, folderId, nullptr, static_cast<DWORD>(flags), buffer);
    if (result != S_OK) {
        return {};
    }
    std::string folder(buffer);
    const std::lock_guard<std::mutex> hold(answers.lock);
    answers.folders.emplace(key, folder);
    return folder;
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
