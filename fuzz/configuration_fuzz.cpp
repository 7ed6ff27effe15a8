// Reading a configuration (.xcf): whatever its lines hold, only files directly
// in the application folder are tested, and the names read are sections that
// exist there, spelled as their files are. Saving them and reading them back
// gives the same list. The target for a typed name always ends in ".xcf".

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/configuration_file.h"
#include "core/section_library.h"
#include "core/text_rules.h"
#include "fuzz/confined_file_system.h"

using tavlo::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string configuration = "/picked/chosen.xcf";

    tavlo::fuzz::ConfinedFileSystem fs("/app", configuration);
    for (const char* section : {"/app/One.section", "/app/two.SECTION", "/app/Th ree.section",
                                "/app/.section", "/app/sub/Four.section", "/app/CON.section"}) {
        fs.Put(section, "<Name>x</Name>");
    }
    fs.Put(configuration, text);
    const std::vector<std::string> names = tavlo::ReadConfiguration(fs, configuration, "/app");
    for (const std::string& name : names) {
        Require(!name.empty() && name == tavlo::Trim(name), "a name read is trimmed and not empty");
        const std::string file = fs.MatchName("/app", name + std::string(tavlo::kSectionExtension));
        Require(fs.Exists("/app/" + file), "a name read is a section of the application folder");
        Require(file.compare(0, name.size(), name) == 0, "a name read is spelled as its file");
    }

    tavlo::WriteConfiguration(fs, configuration, names);
    Require(fs.Get(configuration) == tavlo::ConfigurationText(names),
            "a saved configuration is its names, each with CR LF");
    Require(tavlo::ReadConfiguration(fs, configuration, "/app") == names,
            "a saved configuration reads back as the same names");

    const std::string target = tavlo::ConfigurationTarget(text);
    Require(target.size() >= 4 &&
                tavlo::EqualsNoCase(std::string_view(target).substr(target.size() - 4), ".xcf"),
            "a configuration's file ends in .xcf");
    Require(target.compare(0, text.size(), text) == 0, "the typed name stays as typed");
    return 0;
}
