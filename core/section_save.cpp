#include "core/section_save.h"

#include "core/text_rules.h"

namespace tavlo {

int ReplaceLoadedTexts(SectionTable& table, std::string_view name, const std::string& text) {
    const std::string key = ToLowerAnsi(name);
    int replaced = 0;
    for (int i = 0; i < table.count && i < SectionTable::kSlots; ++i) {
        SectionEntry& entry = table.entries[static_cast<std::size_t>(i)];
        if (ToLowerAnsi(entry.name) == key) {
            entry.text = text;
            ++replaced;
        }
    }
    return replaced;
}

}  // namespace tavlo
