#include "core/simulator_places.h"

#include "core/program_file_names.h"

namespace tavlo {
namespace {

using enum KnownFolder;

constexpr std::string_view kFsxSteamEdition[] = {"Microsoft", "FSX-SE"};
constexpr std::string_view kPrepar3D[] = {"Lockheed Martin", "Prepar3D"};
constexpr std::string_view kPrepar3DV2[] = {"Lockheed Martin", "Prepar3D v2"};
constexpr std::string_view kPrepar3DV3[] = {"Lockheed Martin", "Prepar3D v3"};
constexpr std::string_view kPrepar3DV4[] = {"Lockheed Martin", "Prepar3D v4"};
constexpr std::string_view kPrepar3DV5[] = {"Lockheed Martin", "Prepar3D v5"};
constexpr std::string_view kPrepar3DV6[] = {"Lockheed Martin", "Prepar3D v6"};
constexpr std::string_view kMsfs2020Store[] = {
    "Packages", "Microsoft.FlightSimulator_8wekyb3d8bbwe", "LocalCache"};
constexpr std::string_view kMsfs2020Steam[] = {"Microsoft Flight Simulator"};
constexpr std::string_view kMsfs2024Store[] = {"Packages", "Microsoft.Limitless_8wekyb3d8bbwe",
                                               "LocalCache"};
constexpr std::string_view kMsfs2024Steam[] = {"Microsoft Flight Simulator 2024"};

// The registry's record of each simulator's folder: the installer writes it
// for the current user (AppPath) and, for FSX, for the machine (SetupPath,
// under Wow6432Node in a 64-bit system). The README gives the sources.
constexpr FolderKey kFsxKeys[] = {
    {RegistryRoot::CurrentUser, "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0",
     "AppPath"},
    {RegistryRoot::CurrentUser,
     "Software\\Microsoft\\Microsoft Games\\Flight Simulator - Steam Edition\\10.0", "AppPath"},
    {RegistryRoot::LocalMachine,
     "Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0", "SetupPath"},
    {RegistryRoot::LocalMachine, "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0",
     "SetupPath"},
};
constexpr FolderKey kFsxSteamEditionKeys[] = {
    {RegistryRoot::CurrentUser,
     "Software\\Microsoft\\Microsoft Games\\Flight Simulator - Steam Edition\\10.0", "AppPath"},
};
constexpr FolderKey kPrepar3DKeys[] = {
    {RegistryRoot::CurrentUser, "Software\\LockheedMartin\\Prepar3D", "AppPath"},
};
constexpr FolderKey kPrepar3DV2Keys[] = {
    {RegistryRoot::CurrentUser, "Software\\Lockheed Martin\\Prepar3D v2", "AppPath"},
};
constexpr FolderKey kPrepar3DV3Keys[] = {
    {RegistryRoot::CurrentUser, "Software\\Lockheed Martin\\Prepar3D v3", "AppPath"},
};
constexpr FolderKey kPrepar3DV4Keys[] = {
    {RegistryRoot::CurrentUser, "Software\\Lockheed Martin\\Prepar3D v4", "AppPath"},
};
constexpr FolderKey kPrepar3DV5Keys[] = {
    {RegistryRoot::CurrentUser, "Software\\Lockheed Martin\\Prepar3D v5", "AppPath"},
};
constexpr FolderKey kPrepar3DV6Keys[] = {
    {RegistryRoot::CurrentUser, "Software\\Lockheed Martin\\Prepar3D v6", "AppPath"},
};

// The FSX folder holds the files of the boxed edition, or of the Steam
// edition when that is installed alone; installed beside the boxed one, the
// Steam edition keeps its own in FSX-SE. From v3 on Prepar3D reads a second
// pair of launch files, for all users, under ProgramData. MSFS's add-ons are
// started from absolute paths; no key of its folder is known.
constexpr SimulatorPlace kPlaces[] = {
    {"FSX", AppData, kDllXmlFolders, true, true, "fsx.cfg", kFsxKeys},
    {"FSX Steam Edition", AppData, kFsxSteamEdition, true, true, "fsx_se.cfg",
     kFsxSteamEditionKeys},
    {"Prepar3D", AppData, kPrepar3D, true, true, "Prepar3D.cfg", kPrepar3DKeys},
    {"Prepar3D v2", AppData, kPrepar3DV2, true, true, "Prepar3D.cfg", kPrepar3DV2Keys},
    {"Prepar3D v3", AppData, kPrepar3DV3, true, true, "Prepar3D.cfg", kPrepar3DV3Keys},
    {"Prepar3D v3 (all users)", ProgramData, kPrepar3DV3, true, true, "", kPrepar3DV3Keys},
    {"Prepar3D v4", AppData, kPrepar3DV4, true, true, "Prepar3D.cfg", kPrepar3DV4Keys},
    {"Prepar3D v4 (all users)", ProgramData, kPrepar3DV4, true, true, "", kPrepar3DV4Keys},
    {"Prepar3D v5", AppData, kPrepar3DV5, true, true, "Prepar3D.cfg", kPrepar3DV5Keys},
    {"Prepar3D v5 (all users)", ProgramData, kPrepar3DV5, true, true, "", kPrepar3DV5Keys},
    {"Prepar3D v6", AppData, kPrepar3DV6, true, true, "Prepar3D.cfg", kPrepar3DV6Keys},
    {"Prepar3D v6 (all users)", ProgramData, kPrepar3DV6, true, true, "", kPrepar3DV6Keys},
    {"MSFS 2020 (Store)", LocalAppData, kMsfs2020Store, false, true, "", {}},
    {"MSFS 2020 (Steam)", AppData, kMsfs2020Steam, false, true, "", {}},
    {"MSFS 2024 (Store)", LocalAppData, kMsfs2024Store, false, true, "", {}},
    {"MSFS 2024 (Steam)", AppData, kMsfs2024Steam, false, true, "", {}},
};

}  // namespace

std::string FolderKeyWords(const FolderKey& key) {
    return std::string(key.value) + " under " +
           (key.root == RegistryRoot::CurrentUser ? "HKEY_CURRENT_USER\\"
                                                  : "HKEY_LOCAL_MACHINE\\") +
           std::string(key.key);
}

std::span<const SimulatorPlace> SimulatorPlaces() {
    return kPlaces;
}

}  // namespace tavlo
