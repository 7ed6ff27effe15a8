// The kind of a launch file (dll.xml or exe.xml), the folder of each kind's
// section library, and the exe.xml frame the program ships and mends with.

#include <gtest/gtest.h>

#include <string>

#include "core/assembly.h"
#include "core/dll_xml_check.h"
#include "core/dll_xml_repair.h"
#include "core/launch_file_kind.h"

namespace tavlo {
namespace {

constexpr const char* kExeFrame =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "\t<Descr>Launch</Descr>\r\n"
    "\t<Filename>exe.xml</Filename>\r\n"
    "\t<Disabled>False</Disabled>\r\n"
    "\t<Launch.ManualLoad>False</Launch.ManualLoad>\r\n"
    "<sections>\r\n"
    "</SimBase.Document>\r\n";

std::string Root(const std::string& filename) {
    return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
           "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
           "\t<Filename>" +
           filename +
           "</Filename>\r\n"
           "\t<Launch.Addon>\r\n\t\t<Name>Tool</Name>\r\n\t\t<Path>tool.exe</Path>\r\n"
           "\t</Launch.Addon>\r\n</SimBase.Document>\r\n";
}

TEST(LaunchFileKind, TheNameSaysExeXmlElseTheCheckReadsTheFile) {
    struct Case {
        const char* path;
        std::string bytes;
        LaunchFileKind kind;
    };
    const Case cases[] = {
        {"C:\\Sim\\exe.xml", Root("dll.xml"), LaunchFileKind::ExeXml},  // the name wins
        {"/p/drive_c/EXE.XML", "", LaunchFileKind::ExeXml},             // missing, any case
        {"/p/Exe.Xml.orig", "", LaunchFileKind::ExeXml},                // its backup
        {"C:\\Sim\\dll.xml", Root("exe.xml"), LaunchFileKind::ExeXml},  // the root says so
        {"/chosen/launch.xml", Root("EXE.xml"), LaunchFileKind::ExeXml},
        {"C:\\Sim\\dll.xml", Root("dll.xml"), LaunchFileKind::DllXml},
        {"/chosen/launch.xml", "", LaunchFileKind::DllXml},                // nothing to read
        {"/chosen/exe.xml.bak", Root("dll.xml"), LaunchFileKind::DllXml},  // not the name
        {"/chosen/broken.xml", "<SimBase.Document><Launch", LaunchFileKind::DllXml},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KindOfLaunchFile(c.path, c.bytes), c.kind) << c.path << "\n" << c.bytes;
    }
}

TEST(LaunchFileKind, EachKindHasItsLibraryFolder) {
    EXPECT_EQ(LibraryFolderOf(LaunchFileKind::DllXml, "/data/tavlo", '/'), "/data/tavlo");
    EXPECT_EQ(LibraryFolderOf(LaunchFileKind::Auto, "/data/tavlo", '/'), "/data/tavlo");
    EXPECT_EQ(LibraryFolderOf(LaunchFileKind::ExeXml, "/data/tavlo", '/'), "/data/tavlo/exe");
    EXPECT_EQ(LibraryFolderOf(LaunchFileKind::ExeXml, "C:\\Tavlo", '\\'), "C:\\Tavlo\\exe");
}

TEST(LaunchFileKind, TheExeXmlFrameIsTheDllXmlFramesShapeForExeXml) {
    EXPECT_EQ(std::string(kStandardExeXml), kExeFrame);
    EXPECT_EQ(StandardTemplate(LaunchFileKind::ExeXml), kStandardExeXml);
    EXPECT_EQ(StandardTemplate(LaunchFileKind::DllXml), kStandardBaseXml);
    EXPECT_EQ(StandardTemplate(LaunchFileKind::Auto), kStandardBaseXml);
    // Built with no section, it is a clean exe.xml, whatever its file is called.
    const std::string built = AssembleDllXml(kStandardExeXml, {});
    const CheckResult check = CheckDllXml(built, LaunchFileKind::Auto);
    EXPECT_EQ(check.checkedAs, LaunchFileKind::ExeXml);
    EXPECT_EQ(check.errors + check.warnings, 0u) << built;
}

// A template that cannot hold the blocks gives way to the standard frame of
// the file's kind.
TEST(LaunchFileKind, TheRepairMendsIntoTheFrameOfTheKind) {
    const std::string blocksOnly =
        "\t<Launch.Addon>\r\n\t\t<Name>Tool</Name>\r\n\t\t<Path>tool.exe</Path>\r\n"
        "\t\t<CommandLine>-q</CommandLine>\r\n\t</Launch.Addon>\r\n";
    struct Case {
        LaunchFileKind kind;
        std::string_view frame;
    };
    for (const Case c : {Case{LaunchFileKind::ExeXml, kStandardExeXml},
                         Case{LaunchFileKind::DllXml, kStandardBaseXml}}) {
        const RepairResult repair = RepairDllXml(blocksOnly, "no placeholder here", c.kind);
        EXPECT_EQ(repair.text, AssembleDllXml(c.frame, {blocksOnly}));
        EXPECT_EQ(repair.check.checkedAs, c.kind);
        EXPECT_FALSE(repair.check.HasErrors());
    }
}

}  // namespace
}  // namespace tavlo
