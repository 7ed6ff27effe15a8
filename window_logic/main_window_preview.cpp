#include <string>
#include <vector>

#include "core/assembly.h"
#include "core/file_system.h"
#include "core/program_file_names.h"
#include "core/text_rules.h"
#include "window_logic/main_window.h"
#include "window_logic/preview_window.h"

namespace tavlo {
namespace {

constexpr const char* kNothingSaved = " Nothing was built or saved.";

const SectionEntry* FindEntry(const SectionTable& table, const std::string& name) {
    for (int i = 0; i < table.count; ++i) {
        if (table.entries[static_cast<std::size_t>(i)].name == name) {
            return &table.entries[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

}  // namespace

// Preview/Save: the build list's sections in the template, in the preview.
// A dll.xml is never built from a template that cannot hold the sections or
// without a section of the list.
void MainWindow::PreviewAndSave() {
    const std::string templatePath =
        JoinPath(*services_.files, libraryFolder_, std::string(kTemplateFileName));
    if (!templateRead_ && kind_ == LaunchFileKind::ExeXml) {
        Ask("The template " + templatePath +
                " of the EXE.XML sections could not be read when the EXE.XML file was chosen. "
                "Please make sure it exists and can be read, and choose the file again." +
                kNothingSaved,
            MessageButtons::Ok);
        return;
    }
    if (!templateRead_) {
        Ask("The template " + templatePath +
                " could not be read when Tavlo started. Please make sure " +
                std::string(kTemplateFileName) +
                " exists in the main Tavlo folder and start Tavlo again." + kNothingSaved,
            MessageButtons::Ok);
        return;
    }
    if (baseTemplate_.empty()) {
        Ask("The template " + templatePath + " is empty." + kNothingSaved, MessageButtons::Ok);
        return;
    }
    if (Find(baseTemplate_, kSectionsPlaceholder) == std::string::npos) {
        Ask("The template " + templatePath + " has no \"" + std::string(kSectionsPlaceholder) +
                "\" line where the sections would go." + kNothingSaved,
            MessageButtons::Ok);
        return;
    }
    std::vector<std::string> sectionTexts;
    sectionTexts.reserve(build_.names.size());
    for (const std::string& name : build_.names) {
        const SectionEntry* entry = FindEntry(sectionTable_, name);
        if (!entry) {
            Ask("The section \"" + name +
                    "\" of the build list is not in the library: its file is missing or could "
                    "not be read. Please remove it from the build list." +
                    kNothingSaved,
                MessageButtons::Ok);
            return;
        }
        sectionTexts.push_back(entry->text);
    }
    // Every preview starts from a new window with the newly assembled text.
    PreviewWindow preview(*services_.messages, *services_.files, dllXmlPath_,
                          AssembleDllXml(baseTemplate_, sectionTexts), {}, &history_);
    view_.RunPreview(preview);
}

}  // namespace tavlo
