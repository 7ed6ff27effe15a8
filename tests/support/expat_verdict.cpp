#include "tests/support/expat_verdict.h"

#include <expat.h>

#include <climits>
#include <memory>

namespace tavlo::test {

std::optional<bool> ExpatWellFormed(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    if (bytes.size() >= 2) {
        const std::string_view start = bytes.substr(0, 2);
        if (start[0] == '\0' || start[1] == '\0' || start == "\xFE\xFF" || start == "\xFF\xFE" ||
            (start == "\xEF\xBB" && (bytes.size() == 2 || bytes[2] == '\xBF'))) {
            return std::nullopt;
        }
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(
        XML_ParserCreate("ISO-8859-1"), XML_ParserFree);
    const XML_Status status =
        XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), 1);
    return status == XML_STATUS_OK;
}

std::optional<bool> CheckWellFormed(const CheckResult& result) {
    for (const DocumentPart& part : result.outline) {
        if (part.kind == PartKind::Doctype) {
            return std::nullopt;
        }
    }
    return result.wellFormed;
}

}  // namespace tavlo::test
