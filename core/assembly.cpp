#include "core/assembly.h"

#include "core/text_rules.h"

namespace tavlo {

std::string AssembleDllXml(std::string_view baseTemplate,
                           const std::vector<std::string>& sectionTexts) {
    std::string block;
    for (const std::string& text : sectionTexts) {
        block += text;
    }
    const std::string text = Replace(baseTemplate, kSectionsPlaceholder, block);
    const std::string lineEndAndTag = std::string(kCrLf) + std::string(kDocumentEndTag);
    return ReplaceNoCase(text, lineEndAndTag, kDocumentEndTag);
}

}  // namespace tavlo
