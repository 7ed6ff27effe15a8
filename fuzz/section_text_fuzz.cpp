// Normalising a section file's text: the result is what the line-by-line
// rules give, it is lines of the fixed layout, and normalising it again
// changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/section_library.h"
#include "core/text_rules.h"
#include "fuzz/confined_file_system.h"
#include "fuzz/exact_buffer.h"
#include "tests/support/section_text_reference.h"

using tavlo::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tavlo::fuzz::ExactBuffer buffer(data, size);
    const std::string text = tavlo::NormaliseSectionText(buffer.view());
    Require(text == tavlo::test::ReferenceNormaliseSectionText(buffer.view()),
            "the one-pass normalisation gives what the line-by-line rules give");

    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        Require(end != std::string::npos, "every line ends with CR LF");
        const std::string_view line = std::string_view(text).substr(pos, end - pos);
        const std::size_t tabs = line.find_first_not_of('\t');
        Require(tabs == 1 || tabs == 2, "every line is indented with one or two tabs");
        const std::string_view content = line.substr(tabs);
        Require(content.size() > 5, "only lines of more than 5 characters are kept");
        Require(content.find_first_of("\t\r\n") == std::string_view::npos,
                "a kept line holds no tab and no line end");
        Require(content.front() != ' ' && content.back() != ' ', "a kept line is trimmed");
        Require((tabs == 1) == tavlo::ContainsNoCase(content, "Launch.Addon"),
                "one tab exactly for the lines that mention Launch.Addon");
        pos = end + 2;
    }
    Require(tavlo::NormaliseSectionText(text) == text, "a normalised text stays as it is");

    for (const bool extractMode : {false, true}) {
        (void)tavlo::SectionNameFromFileName(buffer.view(), extractMode);
    }
    return 0;
}
