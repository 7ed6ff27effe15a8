// exe.xml beside dll.xml: the chosen launch file's kind picks the section
// library, the template and the build list, so an exe.xml block never goes
// into a dll.xml; and every command keeps each byte it was not asked to
// change, on a block that carries every field of both kinds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/dll_xml_repair.h"
#include "tests/window_logic/window_harness.h"
#include "window_logic/check_report_window.h"
#include "window_logic/preview_window.h"

namespace tavlo::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// The fields of both kinds, values in mixed letter case, and some the
// simulator does not know. lineEnd ends the CommandLine line, so a block can
// carry one LF in a file of CR LF.
std::string EveryFieldBlock(const std::string& name, const std::string& disabled = "fAlSe",
                            const std::string& lineEnd = "\r\n") {
    return "\t<Launch.Addon>\r\n"
           "\t\t<Name>" +
           name +
           "</Name>\r\n"
           "\t\t<Disabled>" +
           disabled +
           "</Disabled>\r\n"
           "\t\t<ManualLoad>FALSE</ManualLoad>\r\n"
           "\t\t<Path>C:\\Program Files\\MiXeD Tools\\Every.EXE</Path>\r\n"
           "\t\t<DllStartName>StartUp</DllStartName>\r\n"
           "\t\t<DllStopName>ShutDown</DllStopName>\r\n"
           "\t\t<CommandLine>-Log \"C:\\Temp\\A B.txt\" /q</CommandLine>" +
           lineEnd +
           "\t\t<NewConsole>tRUE</NewConsole>\r\n"
           "\t\t<Vendor.Setting Level=\"High\">Kept &amp; As It Is</Vendor.Setting>\r\n"
           "\t\t<unknownTag/>\r\n"
           "\t\t<!-- A Note In The Block -->\r\n"
           "\t</Launch.Addon>\r\n";
}

// The block's body as extraction cuts it: after the opening tag, up to the
// TAB before the closing tag.
std::string BodyOf(const std::string& block) {
    const std::string open = "\t<Launch.Addon>";
    const std::string close = "\t</Launch.Addon>\r\n";
    return block.substr(open.size(), block.size() - open.size() - close.size());
}

// The section, extract and configuration files of a folder, sorted.
std::vector<std::string> LibraryFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : SortedNamesIn(folder)) {
        for (const char* extension : {".section", ".extract", ".xcf"}) {
            const std::string end(extension);
            if (name.size() > end.size() &&
                name.compare(name.size() - end.size(), end.size(), end) == 0) {
                names.push_back(name);
            }
        }
    }
    return names;
}

// The exe.xml frame the program ships, as a file holding blocks.
std::string ExeXml(const std::string& blocks) {
    std::string text(kStandardExeXml);
    text.replace(text.find("<sections>\r\n"), 12, blocks);
    return text;
}

constexpr const char* kDllSection =
    "\t<Launch.Addon>\r\n\t\t<Name>Alpha</Name>\r\n\t\t<Path>alpha.dll</Path>\r\n"
    "\t</Launch.Addon>\r\n";

class ExeXmlLibrary : public ::testing::Test {
public:
    void TearDown() override {
        EXPECT_EQ(h.dialogs.unusedAnswers(), 0u);
        EXPECT_EQ(h.messages.unusedAnswers(), 0u);
    }

    std::string FsxFile(const std::string& name) const {
        return h.Join(h.Join(h.Join(h.appData.path(), "Microsoft"), "FSX"), name);
    }
    std::string exeXmlPath() const { return FsxFile("exe.xml"); }
    std::string exeFolder() const { return h.Join(h.app.path(), "exe"); }
    std::string ExeFile(const std::string& name) const { return h.Join(exeFolder(), name); }

    void Put(const std::string& path, const std::string& bytes) {
        if (h.inMemory()) {
            h.memory.Put(path, bytes);
        } else {
            const std::string root = h.app.path() + h.files->Separator();
            const std::string data = h.appData.path() + h.files->Separator();
            if (path.rfind(root, 0) == 0) {
                h.app.write(path.substr(root.size()), bytes);
            } else {
                ASSERT_EQ(path.rfind(data, 0), 0u) << path;
                h.appData.write(path.substr(data.size()), bytes);
            }
        }
    }

    // A dll.xml window with Alpha of the dll.xml library in the build list.
    MainWindow& StartWithDllXml() {
        h.WriteBaseXml();
        h.WriteApp("Alpha.section", kDllSection);
        h.WriteDllXml(kSomeDllXml);
        MainWindow& window = h.Start();
        h.MoveRight({"Alpha"});
        h.messages.clear();
        return window;
    }

    // The user picks path with "Browse".
    void Browse(MainWindow& window, const std::string& path) {
        h.dialogs.Choose(path);
        window.Browse();
    }

    // The window works on exe.xml (of blocks), its library holding sections.
    MainWindow& StartOnExeXml(const std::string& blocks,
                              const std::vector<std::pair<std::string, std::string>>& sections) {
        MainWindow& window = StartWithDllXml();
        Put(exeXmlPath(), ExeXml(blocks));
        for (const auto& [name, text] : sections) {
            Put(ExeFile(name), text);
        }
        Browse(window, exeXmlPath());
        h.messages.clear();
        return window;
    }

    WindowHarness h;
};

TEST_F(ExeXmlLibrary, ChoosingAnotherKindSwitchesTheLibraryTheTemplateAndTheBuildList) {
    MainWindow& window = StartWithDllXml();
    EXPECT_EQ(window.launchFileKind(), LaunchFileKind::DllXml);
    EXPECT_EQ(window.libraryFolder(), h.app.path());
    Put(exeXmlPath(), ExeXml(EveryFieldBlock("Tool")));
    Put(ExeFile("Tool.section"), EveryFieldBlock("Tool"));
    Put(ExeFile("Viewer.section"), EveryFieldBlock("Viewer"));

    Browse(window, exeXmlPath());
    EXPECT_EQ(window.dllXmlPath(), exeXmlPath());
    EXPECT_EQ(window.launchFileKind(), LaunchFileKind::ExeXml);
    EXPECT_EQ(window.libraryFolder(), exeFolder());
    EXPECT_THAT(h.view.library.entries, ElementsAre("Tool", "Viewer"));
    EXPECT_THAT(h.view.build.entries, IsEmpty());  // Alpha waits for a dll.xml
    EXPECT_EQ(h.view.sectionText, EveryFieldBlock("Tool"));
    // The exe.xml library starts with the frame the program ships.
    EXPECT_EQ(h.Read(ExeFile("base.xml")), kStandardExeXml);
    EXPECT_EQ(window.baseTemplate(), kStandardExeXml);
    EXPECT_THAT(h.messages.texts(), IsEmpty());
    EXPECT_FALSE(window.enabled(MainCommand::PreviewSave));

    // Another exe.xml keeps the build list; a dll.xml brings its own back,
    // and an exe.xml after it the exe.xml one.
    h.MoveRight({"Viewer"});
    const std::string p3dExe = FsxFile("other-exe.xml");  // its root says exe.xml
    Put(p3dExe, ExeXml(""));
    Browse(window, p3dExe);
    EXPECT_EQ(window.launchFileKind(), LaunchFileKind::ExeXml);
    EXPECT_THAT(h.view.build.entries, ElementsAre("Viewer"));

    Browse(window, h.dllXmlPath());
    EXPECT_EQ(window.launchFileKind(), LaunchFileKind::DllXml);
    EXPECT_THAT(h.view.library.entries, ElementsAre("Alpha"));
    EXPECT_THAT(h.view.build.entries, ElementsAre("Alpha"));
    EXPECT_EQ(h.view.sectionText, kDllSection);
    EXPECT_EQ(window.baseTemplate(), kBaseXml);
    EXPECT_TRUE(window.enabled(MainCommand::PreviewSave));

    Browse(window, exeXmlPath());
    EXPECT_THAT(h.view.library.entries, ElementsAre("Tool", "Viewer"));
    EXPECT_THAT(h.view.build.entries, ElementsAre("Viewer"));
    EXPECT_THAT(h.messages.texts(), IsEmpty());
}

TEST_F(ExeXmlLibrary, ATemplateOfTheUsersStaysAndIsUsed) {
    const std::string mine =
        "<SimBase.Document Type=\"SimConnect\">\r\n<sections>\r\n"
        "</SimBase.Document>\r\n";
    Put(ExeFile("base.xml"), mine);
    MainWindow& window = StartOnExeXml("", {{"Tool.section", EveryFieldBlock("Tool")}});
    EXPECT_EQ(h.Read(ExeFile("base.xml")), mine);
    EXPECT_EQ(window.baseTemplate(), mine);
}

TEST_F(ExeXmlLibrary, ATemplateThatCannotBeMadeIsSaidAndNothingIsBuilt) {
    h.UseMemory();
    h.memory.FailWriteOf(ExeFile("base.xml"));
    MainWindow& window = StartWithDllXml();
    Put(exeXmlPath(), ExeXml(""));
    Put(ExeFile("Tool.section"), EveryFieldBlock("Tool"));
    Browse(window, exeXmlPath());
    ASSERT_EQ(h.messages.texts().size(), 1u);
    EXPECT_THAT(h.messages.texts()[0],
                StartsWith("There was an error loading the template of the EXE.XML sections in "
                           "the folder " +
                           exeFolder() + " (" + ExeFile("base.xml") + ": "));
    // Its sections are listed, but none is built into a file without a frame.
    EXPECT_THAT(h.view.library.entries, ElementsAre("Tool"));
    h.MoveRight({"Tool"});
    h.messages.clear();
    window.PreviewAndSave();
    EXPECT_THAT(h.messages.texts(),
                ElementsAre("The template " + ExeFile("base.xml") +
                            " of the EXE.XML sections could not be read when the EXE.XML file "
                            "was chosen. Please make sure it exists and can be read, and choose "
                            "the file again. Nothing was built or saved."));
    EXPECT_THAT(h.view.previews, IsEmpty());
}

// A file where the exe.xml library's folder would be: the template cannot be
// made, nothing is listed, and nothing is saved there.
TEST_F(ExeXmlLibrary, AFileInThePlaceOfTheFolderIsSaid) {
    MainWindow& window = StartWithDllXml();
    h.app.write("exe", "not a folder");
    Put(exeXmlPath(), ExeXml(""));
    Browse(window, exeXmlPath());
    EXPECT_THAT(h.messages.texts(),
                ElementsAre(StartsWith("There was an error loading the template of the EXE.XML "
                                       "sections in the folder " +
                                       exeFolder() + " (")));
    EXPECT_THAT(h.view.library.entries, IsEmpty());
    h.messages.clear();
    h.view.Type(window, EveryFieldBlock("Tool"));
    window.SaveSection();
    EXPECT_THAT(h.messages.texts(),
                ElementsAre(StartsWith("There was an error saving the section titled \"Tool\"")));
    EXPECT_EQ(h.app.read("exe"), "not a folder");
}

// Once made, the exe.xml library's folder is cleaned of crashed writes'
// leftovers at start like the application folder.
TEST_F(ExeXmlLibrary, AMadeLibraryIsCleanedAtStart) {
    MainWindow& first = StartWithDllXml();
    EXPECT_THAT(first.temporaryFileFolders(), Not(Contains(exeFolder())));
    Put(exeXmlPath(), ExeXml(""));
    Browse(first, exeXmlPath());
    EXPECT_THAT(h.Start().temporaryFileFolders(), Contains(exeFolder()));
}

// A command on an exe.xml: what it is given, what it does, the one file it
// writes and every byte that file must hold.
struct CommandCase {
    const char* command;
    std::vector<std::pair<std::string, std::string>> sections;  // of the exe.xml library
    std::string exeXml;                                         // its blocks
    std::function<void(ExeXmlLibrary&, MainWindow&, WindowHarness&)> run;
    std::string file;  // under the exe.xml library, or "exe.xml" for the launch file
    std::string bytes;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.command;
}

class EveryByteKept : public ExeXmlLibrary, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(EveryByteKept, TheCommandChangesOnlyWhatItSays) {
    const CommandCase& c = GetParam();
    MainWindow& window = StartOnExeXml(c.exeXml, c.sections);
    c.run(*this, window, h);
    const std::string path = c.file == "exe.xml" ? exeXmlPath() : ExeFile(c.file);
    EXPECT_EQ(h.Read(path), c.bytes);
    // Nothing of the exe.xml library reached the dll.xml library or dll.xml.
    EXPECT_THAT(LibraryFilesIn(h.app.path()), ElementsAre("Alpha.section"));
    EXPECT_EQ(h.Read(h.AppFile("base.xml")), kBaseXml);
    EXPECT_EQ(h.Read(h.dllXmlPath()), kSomeDllXml);
}

const std::string kWithLf = EveryFieldBlock("Every Field", "fAlSe", "\n");

INSTANTIATE_TEST_SUITE_P(
    ExeXmlLibrary, EveryByteKept,
    ::testing::Values(
        // The extract file holds the block's body as it was, its LF too.
        CommandCase{"extraction",
                    {},
                    kWithLf,
                    [](ExeXmlLibrary&, MainWindow& window, WindowHarness& h) {
                        h.messages.Answer(MessageAnswer::Yes);
                        window.ExtractSections();
                    },
                    "Every Field.extract",
                    "\t<Launch.Addon>\r\n" + BodyOf(kWithLf) + "\t</Launch.Addon>\r\n\r\n"},
        // The section file holds the text box's text as it was typed.
        CommandCase{"section save",
                    {},
                    "",
                    [](ExeXmlLibrary&, MainWindow& window, WindowHarness& h) {
                        h.view.Type(window, kWithLf);
                        window.SaveSection();
                    },
                    "Every Field.section",
                    kWithLf + "\r\n"},
        // Disable writes True in place of fAlSe, Enable False in place of True.
        CommandCase{"disable",
                    {{"Every Field.section", kWithLf}},
                    "",
                    [](ExeXmlLibrary&, MainWindow& window, WindowHarness& h) {
                        h.MoveRight({"Every Field"});
                        h.Click(WindowList::Build, 0);
                        window.DisableOrEnable();
                    },
                    "Every Field.section",
                    EveryFieldBlock("Every Field", "True", "\n")},
        CommandCase{"enable",
                    {{"Every Field.section", EveryFieldBlock("Every Field", "tRuE", "\n")}},
                    "",
                    [](ExeXmlLibrary&, MainWindow& window, WindowHarness& h) {
                        h.MoveRight({"Every Field"});
                        h.Click(WindowList::Build, 0);
                        window.DisableOrEnable();
                    },
                    "Every Field.section",
                    EveryFieldBlock("Every Field", "False", "\n")},
        // A configuration holds names only: saving and loading it writes
        // none of the section's bytes, and the name comes back.
        CommandCase{"configuration save and load",
                    {{"Every Field.section", kWithLf}},
                    "",
                    [](ExeXmlLibrary& fixture, MainWindow& window, WindowHarness& h) {
                        h.MoveRight({"Every Field"});
                        const std::string xcf = fixture.ExeFile("set.xcf");
                        h.dialogs.Choose(xcf);
                        window.SaveConfiguration();
                        EXPECT_EQ(h.Read(xcf), "Every Field\r\n");
                        h.dialogs.Choose(xcf);
                        window.LoadConfiguration();
                        EXPECT_THAT(h.view.build.entries, ElementsAre("Every Field"));
                    },
                    "Every Field.section",
                    kWithLf},
        // Preview/Save puts the section into the exe.xml frame; Save ends
        // the text with a line end of its own.
        CommandCase{"preview/save",
                    {{"Every Field.section", EveryFieldBlock("Every Field")}},
                    "",
                    [](ExeXmlLibrary&, MainWindow& window, WindowHarness& h) {
                        h.MoveRight({"Every Field"});
                        h.view.onPreview = [](PreviewWindow& preview, RecordingPreviewView&) {
                            preview.Save();
                        };
                        h.messages.Answer(MessageAnswer::Yes);
                        window.PreviewAndSave();
                    },
                    "exe.xml",
                    ExeXml(EveryFieldBlock("Every Field")) + "\r\n"},
        // The repair of a file that only lacks its root's end keeps the
        // block whole, its LF too, and the exe.xml frame.
        CommandCase{"repair",
                    {},
                    kWithLf,
                    [](ExeXmlLibrary& fixture, MainWindow& window, WindowHarness& h) {
                        std::string cut = h.Read(fixture.exeXmlPath());
                        cut.erase(cut.find("</SimBase.Document>"));
                        if (h.inMemory()) {
                            h.memory.Put(fixture.exeXmlPath(), cut);
                        } else {
                            h.appData.write("Microsoft/FSX/exe.xml", cut);
                        }
                        h.view.onCheckReport = [](CheckReportWindow& report,
                                                  RecordingCheckReportView&) { report.Repair(); };
                        h.view.onPreview = [](PreviewWindow& preview, RecordingPreviewView&) {
                            preview.Save();
                        };
                        h.messages.Answer(MessageAnswer::Yes);
                        window.CheckDllXml();
                    },
                    "exe.xml",
                    ExeXml(kWithLf)}),
    [](const ::testing::TestParamInfo<CommandCase>& shown) {
        std::string name;
        for (const char c : std::string(shown.param.command)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// extraction -> section files -> a new exe.xml: every block comes back byte
// for byte, and no file of the dll.xml library is made or changed.
TEST_F(ExeXmlLibrary, AnExeXmlWithEveryFieldComesBackByteForByte) {
    const std::string blocks = EveryFieldBlock("Every Field") + EveryFieldBlock("Second Tool");
    MainWindow& window = StartOnExeXml(blocks, {});
    h.messages.Answer(MessageAnswer::Yes);  // extract from the current exe.xml
    window.ExtractSections();
    ASSERT_THAT(h.view.library.entries, ElementsAre("Every Field", "Second Tool"));
    for (int i = 0; i < 2; ++i) {
        h.Click(WindowList::Library, i);
        window.SaveSection();
    }
    h.view.ClickExtractMode(window);  // back to the section files
    ASSERT_THAT(h.view.library.entries, ElementsAre("Every Field", "Second Tool"));
    h.MoveRight({"Every Field", "Second Tool"});
    h.view.onPreview = [](PreviewWindow& preview, RecordingPreviewView&) { preview.Save(); };
    h.messages.clear();
    h.messages.Answer(MessageAnswer::Yes);
    window.PreviewAndSave();

    EXPECT_EQ(h.Read(exeXmlPath()), ExeXml(blocks) + "\r\n");
    EXPECT_EQ(h.Read(exeXmlPath() + ".orig"), ExeXml(blocks));
    EXPECT_THAT(LibraryFilesIn(exeFolder()),
                ElementsAre("Every Field.extract", "Every Field.section", "Second Tool.extract",
                            "Second Tool.section"));
    EXPECT_THAT(LibraryFilesIn(h.app.path()), ElementsAre("Alpha.section"));
    EXPECT_EQ(h.Read(h.AppFile("base.xml")), kBaseXml);
}

}  // namespace
}  // namespace tavlo::test
