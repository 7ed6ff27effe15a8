#include "core/configuration_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/section_library.h"
#include "platform/native_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

using test::Fixture;
using test::MemoryFileSystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kApp = "app";

class ConfigurationFileTest : public ::testing::Test {
protected:
    void PutSection(const std::string& fileName) { fs_.Put(kApp + "/" + fileName, "<Name/>\r\n"); }

    MemoryFileSystem fs_;
};

TEST_F(ConfigurationFileTest, TextIsEachNameFollowedByCrLf) {
    const std::string expected = Fixture("configuration_two.xcf");
    ASSERT_EQ(expected.size(), 23u);
    EXPECT_EQ(ConfigurationText({"Traffic Tool", "Weather"}), expected);
    EXPECT_EQ(ConfigurationText({}), "");
    EXPECT_EQ(ConfigurationText({"A", "A"}), "A\r\nA\r\n");
}

TEST_F(ConfigurationFileTest, SavedListLoadsBackInOrderWithDuplicates) {
    PutSection("Traffic Tool.section");
    PutSection("Weather.section");
    const std::vector<std::string> list = {"Weather", "Traffic Tool", "Weather"};

    WriteConfiguration(fs_, "cfg/mine.xcf", list);
    const std::string first = fs_.Get("cfg/mine.xcf");
    WriteConfiguration(fs_, "cfg/mine.xcf", list);

    EXPECT_EQ(fs_.Get("cfg/mine.xcf"), first);
    EXPECT_EQ(first, "Weather\r\nTraffic Tool\r\nWeather\r\n");
    EXPECT_EQ(ReadConfiguration(fs_, "cfg/mine.xcf", kApp), list);
}

TEST_F(ConfigurationFileTest, EmptyListWritesAnEmptyFileOverAnOldOne) {
    fs_.Put("cfg/mine.xcf", "Old\r\n");
    WriteConfiguration(fs_, "cfg/mine.xcf", {});
    EXPECT_EQ(fs_.Get("cfg/mine.xcf"), "");
}

TEST_F(ConfigurationFileTest, ExampleFileLoadsTheTwoNames) {
    PutSection("Traffic Tool.section");
    PutSection("Weather.section");
    fs_.Put("two.xcf", Fixture("configuration_two.xcf"));
    EXPECT_THAT(ReadConfiguration(fs_, "two.xcf", kApp), ElementsAre("Traffic Tool", "Weather"));
}

TEST(ConfigurationTargetTest, XcfIsAppendedUnlessTheNameEndsInIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"mine", "mine.xcf"},
        {"mine.xcf", "mine.xcf"},
        {"mine.XCF", "mine.XCF"},
        {"C:\\cfg\\Mine.Xcf", "C:\\cfg\\Mine.Xcf"},
        {"mine.xcf.txt", "mine.xcf.txt.xcf"},
        {"minexcf", "minexcf.xcf"},
        {"/home/u/My Set", "/home/u/My Set.xcf"},
        // Names shorter than the extension are compared whole.
        {".xc", ".xc.xcf"},
        {"x", "x.xcf"},
        {"", ".xcf"},
        {".xcf", ".xcf"},
    };
    for (const auto& [chosen, target] : cases) {
        EXPECT_EQ(ConfigurationTarget(chosen), target) << chosen;
    }
}

// The fixture holds, in this order: a name between spaces, a name after a tab,
// the same name behind a '/' and a '\' and "../", a blank line, a line of
// spaces, a name without a section file, the name in other letters, a device
// name, and two plain names, the last without a line end.
TEST_F(ConfigurationFileTest, OnlyLinesNamingASectionFileOfTheFolderAreKept) {
    PutSection("Weather.section");
    PutSection("Traffic Tool.section");
    // Files the unsafe lines would reach if they were used as paths.
    PutSection("sub/Weather.section");
    PutSection("sub\\Weather.section");
    PutSection("CON.section");
    PutSection(".section");
    PutSection("\tWeather.section");

    EXPECT_THAT(ConfigurationNames(Fixture("configuration_lines.xcf"), fs_, kApp),
                ElementsAre("Weather", "Weather", "Traffic Tool", "Weather"));
}

// A line in another letter case than its section file loads under the
// library's own name, so that the build finds the section's text.
TEST_F(ConfigurationFileTest, NamesInOtherLettersLoadAsTheLibraryNamesThem) {
    fs_.Put(kApp + "/Alpha.section", "<Launch.Addon>\r\n<Name>Alpha</Name>\r\n");
    fs_.Put(kApp + "/CAF\xC9 Bar.SECTION", "<Launch.Addon>\r\n<Name>Caf\xE9</Name>\r\n");
    fs_.Put(kApp + "/beta.section", "<Launch.Addon>\r\n<Name>beta</Name>\r\n");
    fs_.Put(kApp + "/Beta.section", "<Launch.Addon>\r\n<Name>Beta</Name>\r\n");
    SectionTable table;
    LoadSectionFiles(table, fs_, kApp, false, [](const std::string&) {});

    const std::vector<std::string> names = ConfigurationNames(
        "alpha\r\nALPHA\r\n  caf\xE9 bar \r\nAlpha\r\nbeta\r\nBeta\r\nBETA\r\n", fs_, kApp);

    // Where both spellings exist the exact one is meant; otherwise the first
    // file the folder lists.
    EXPECT_THAT(names,
                ElementsAre("Alpha", "Alpha", "CAF\xC9 Bar", "Alpha", "beta", "Beta", "beta"));
    for (const std::string& name : names) {
        EXPECT_NE(FindSectionText(table, name), "") << name;
    }
}

// However many lines, the folder is listed once.
TEST_F(ConfigurationFileTest, ALoadListsTheFolderOnce) {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        const std::string n = std::to_string(i);
        PutSection("Addon " + n + ".section");
        fs_.Put(kApp + "/Addon " + n + ".extract", "");
        text += "ADDON " + n + "\r\n" + "Missing " + n + "\r\n";
    }
    const int before = fs_.listings();

    const std::vector<std::string> names = ConfigurationNames(text, fs_, kApp);

    EXPECT_EQ(fs_.listings() - before, 1);
    ASSERT_EQ(names.size(), 2000u);
    EXPECT_EQ(names.front(), "Addon 0");
    EXPECT_EQ(names.back(), "Addon 1999");
}

TEST_F(ConfigurationFileTest, NamesWithoutSectionFilesGiveAnEmptyList) {
    PutSection("Weather.extract");
    EXPECT_THAT(ConfigurationNames("Weather\r\nGone\r\n", fs_, kApp), IsEmpty());
    EXPECT_THAT(ConfigurationNames("", fs_, kApp), IsEmpty());
}

TEST_F(ConfigurationFileTest, FailuresCarryThePathAndReason) {
    fs_.FailWriteOf("cfg/locked.xcf");
    try {
        WriteConfiguration(fs_, "cfg/locked.xcf", {"Weather"});
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), "cfg/locked.xcf");
        EXPECT_EQ(e.reason(), "No space left on device");
    }
    try {
        ReadConfiguration(fs_, "cfg/missing.xcf", kApp);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), "cfg/missing.xcf");
        EXPECT_EQ(e.reason(), "No such file or directory");
    }
}

// The real file system matches section names in any letter case too, and the
// name loads in the file's letters.
TEST(ConfigurationFileOnDiskTest, RoundTripThroughTheFileSystem) {
    test::TempFolder app;
    app.write("Traffic Tool.section", "<Name>Traffic Tool</Name>\r\n");
    app.write("WEATHER.section", "<Name>Weather</Name>\r\n");
    NativeFileSystem fs;
    const std::string path = app.file("saved.xcf");

    WriteConfiguration(fs, path, {"Traffic Tool", "Weather"});

    EXPECT_EQ(app.read("saved.xcf"), Fixture("configuration_two.xcf"));
    EXPECT_THAT(ReadConfiguration(fs, path, app.path()), ElementsAre("Traffic Tool", "WEATHER"));
}

}  // namespace
}  // namespace tavlo
