#pragma once

// The name of a section: the text between the first "<Name>" and the first
// "</Name>" of its text, both found in any letter case.

#include <optional>
#include <string>
#include <string_view>

namespace tavlo {

// Everything between the first "<Name>" and the first "</Name>", unchanged.
// None when either tag is missing or the first "</Name>" begins before the end
// of the first "<Name>".
std::optional<std::string_view> TextBetweenNameTags(std::string_view text);

enum class SectionNameProblem {
    None,
    NoNameTags,        // no usable pair of name tags
    NotPlainFileName,  // name + ".section" cannot be a file of the application folder
};

struct SectionNameCut {
    std::string name;  // empty unless the tags were found
    SectionNameProblem problem = SectionNameProblem::None;
};

// The name under which "Save Section" stores a text: the text between the name
// tags with its outer spaces trimmed. Tabs and line ends stay part of it, which
// makes it no plain file name.
SectionNameCut CutSectionName(std::string_view text);

}  // namespace tavlo
