#pragma once

// Which kind of launch file a file is, dll.xml or exe.xml: what its name
// says, else what the check reads in it (an exe.xml when its root's
// <Filename> says exe.xml). Each kind has its own section library and
// template, so a block of one kind never goes into a file of the other.

#include <string>
#include <string_view>

#include "core/dll_xml_check.h"

namespace tavlo {

// ExeXml for a file named exe.xml (or exe.xml.orig) in any letter case;
// otherwise the check's reading of bytes, DllXml or ExeXml. Never Auto.
LaunchFileKind KindOfLaunchFile(std::string_view path, std::string_view bytes);

// What KindOfLaunchFile gives for a file whose name tells no kind, from the
// file's check (CheckDllXml with LaunchFileKind::Auto): so a caller that
// checks the file anyway reads and checks it once.
LaunchFileKind KindFromCheck(const CheckResult& check);

// The folder of the kind's section library: the application folder for
// dll.xml, its kExeLibraryFolderName folder for exe.xml, joined with separator.
std::string LibraryFolderOf(LaunchFileKind kind, const std::string& appFolder, char separator);

}  // namespace tavlo
