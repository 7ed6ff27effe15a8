#pragma once

// The simulators that read launch files, and where each keeps them: a folder
// below one of the shell's known folders, holding the launch files and the
// simulator's own settings file. One row per place, in the order the places
// are searched and listed. The README says which rows were checked against a
// published source.

#include <span>
#include <string>
#include <string_view>

namespace tavlo {

// The shell's folders the places lie under; the platform resolves them
// (%APPDATA%, %LOCALAPPDATA%, %PROGRAMDATA% on Windows, the same folders of a
// Wine prefix elsewhere).
enum class KnownFolder {
    AppData,       // the user's roaming application data
    LocalAppData,  // the user's local application data
    ProgramData,   // the application data of all users
};

// The registry's roots a simulator's keys lie under.
enum class RegistryRoot {
    CurrentUser,   // HKEY_CURRENT_USER (a Wine prefix's user.reg)
    LocalMachine,  // HKEY_LOCAL_MACHINE (a Wine prefix's system.reg)
};

// A registry value that holds the folder the simulator is installed in (the
// folder its launch files' relative paths start from).
struct FolderKey {
    RegistryRoot root;
    std::string_view key;  // below the root, one backslash between the names
    std::string_view value;
};

// "AppPath under HKEY_CURRENT_USER\Software\...".
std::string FolderKeyWords(const FolderKey& key);

struct SimulatorPlace {
    // The simulator as a list of the places shows it, with the edition where
    // one simulator has several places ("MSFS 2020 (Steam)").
    std::string_view simulator;
    KnownFolder knownFolder;
    // The folder below the known folder, one name after the other.
    std::span<const std::string_view> folder;
    bool dllXml;  // the folder holds a dll.xml (kDllXmlName)
    bool exeXml;  // and an exe.xml (kExeXmlName)
    // The simulator's settings file in the same folder, or empty.
    std::string_view cfgFile;
    // Where the registry keeps the simulator's own folder, tried in order;
    // empty when nothing is known of one.
    std::span<const FolderKey> folderKeys;
};

// Every place, in search order.
std::span<const SimulatorPlace> SimulatorPlaces();

}  // namespace tavlo
