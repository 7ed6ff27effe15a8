#include "core/section_library.h"

#include "core/text_rules.h"

namespace tavlo {

std::string NormaliseSectionText(std::string_view fileText) {
    std::string text;
    for (const std::string& raw : SplitLines(fileText)) {
        std::string line = Trim(Replace(raw, "\t", ""));
        if (line.size() <= 5) {
            continue;
        }
        text.append(ContainsNoCase(line, "Launch.Addon") ? "\t" : "\t\t");
        text.append(line);
        text.append(kCrLf);
    }
    return text;
}

std::string SectionNameFromFileName(std::string_view fileName, bool extractMode) {
    return ReplaceNoCase(fileName, LibraryExtension(extractMode), "");
}

void LoadSectionFiles(SectionTable& table, FileSystem& fs, const std::string& appFolder,
                      bool extractMode, const std::function<void(const std::string&)>& appendItem) {
    std::int16_t i = 0;
    for (const std::string& file : fs.ListByExtension(appFolder, LibraryExtension(extractMode))) {
        std::string text = NormaliseSectionText(fs.ReadAll(JoinPath(fs, appFolder, file)));
        std::string name = SectionNameFromFileName(file, extractMode);
        appendItem(name);
        if (i == SectionTable::kSlots) {
            throw SectionTableFull();
        }
        table.entries[static_cast<std::size_t>(i)] = SectionEntry{std::move(name), std::move(text)};
        ++i;
    }
    table.count = i;
}

std::string FindSectionText(const SectionTable& table, std::string_view name) {
    for (int i = 0; i < table.count; ++i) {
        if (table.entries[static_cast<std::size_t>(i)].name == name) {
            return table.entries[static_cast<std::size_t>(i)].text;
        }
    }
    return {};
}

}  // namespace tavlo
