#pragma once

// The names of the files Tavlo reads and writes, and the parts it builds them
// from. Everything that names one of these files takes the name from here.

#include <string_view>

namespace tavlo {

// The template of every new dll.xml, in the application folder.
inline constexpr std::string_view kTemplateFileName = "base.xml";

// Where an installed copy keeps the user's own files (core/data_folder.h):
// this folder under %APPDATA% on Windows, and under $XDG_DATA_HOME elsewhere
// ($HOME + kXdgDataHomeDefault when that is not set).
inline constexpr std::string_view kWindowsDataFolderName = "Tavlo";
inline constexpr std::string_view kXdgDataFolderName = "tavlo";
inline constexpr std::string_view kXdgDataHomeDefault = ".local/share";
// Off Windows the installed template lies in this folder of the parent of
// the program's own folder (bin/tavlo beside share/tavlo/base.xml, where
// packaging/CMakeLists.txt installs it), so an installed tree works wherever
// it lies. On Windows it lies beside tavlo.exe.
inline constexpr std::string_view kInstalledTemplateFolder = "share/tavlo";
// The uninstaller the Windows installer puts beside tavlo.exe: a program
// folder that holds it is an installed copy, whose own files go to the user's
// folder. packaging/CMakeLists.txt reads the name from here.
inline constexpr std::string_view kUninstallerFileName = "uninstall.exe";
// Where the template takes the sections; matched exactly (case-sensitive),
// and every occurrence receives them.
inline constexpr std::string_view kSectionsPlaceholder = "<sections>";

// dll.xml under the user's application-data folder, one name per folder.
inline constexpr std::string_view kDllXmlFolders[] = {"Microsoft", "FSX"};
inline constexpr std::string_view kDllXmlName = "dll.xml";
// The launch file of programs, which shares the layout of dll.xml.
inline constexpr std::string_view kExeXmlName = "exe.xml";
// The one-time backup lies beside dll.xml under dll.xml's name and this.
inline constexpr std::string_view kBackupExtension = ".orig";
// The history of each launch file (core/launch_file_history.h) lies in a
// folder of its own in this folder of the data folder; its snapshots carry
// the first extension, a snapshot's note the second.
inline constexpr std::string_view kHistoryFolderName = "history";
inline constexpr std::string_view kSnapshotExtension = ".xml";
inline constexpr std::string_view kSnapshotNoteExtension = ".txt";

// The sections of exe.xml files lie apart from those of dll.xml files, in
// this folder of the application folder, with the same file names (their
// own base.xml, .section and .extract files), so an exe.xml block can never
// go into a dll.xml.
inline constexpr std::string_view kExeLibraryFolderName = "exe";

// Section files and extract files lie in the application folder under the
// section's name and one of these (matched in any letter case).
inline constexpr std::string_view kSectionExtension = ".section";
inline constexpr std::string_view kExtractExtension = ".extract";
// A configuration (a saved build list) is a file of any folder with this.
inline constexpr std::string_view kConfigurationExtension = ".xcf";

// The temporary file of a safe write lies beside its target as
// kTemporaryFilePrefix + the writer's process id (decimal) + "-" + a token of
// that process's start time (hex) + "-" + a serial number (hex) +
// kTemporaryFileSuffix, for example ".tavlo-4711-1c9a3e-2f.tmp".
inline constexpr std::string_view kTemporaryFilePrefix = ".tavlo-";
inline constexpr char kTemporaryFileSeparator = '-';
inline constexpr std::string_view kTemporaryFileSuffix = ".tmp";

}  // namespace tavlo
