#pragma once

// The section text rules written the plain way, line by line with the text
// helpers: what LoadSectionFiles's one-pass normalisation must give for any
// bytes. The tests and the fuzz target compare the two.

#include <string>
#include <string_view>

#include "core/text_rules.h"

namespace tavlo::test {

inline std::string ReferenceNormaliseSectionText(std::string_view fileText) {
    std::string text;
    for (const std::string& raw : SplitLines(fileText)) {
        const std::string line = Trim(Replace(raw, "\t", ""));
        if (line.size() <= 5) {
            continue;
        }
        text.append(ContainsNoCase(line, "Launch.Addon") ? "\t" : "\t\t");
        text.append(line);
        text.append(kCrLf);
    }
    return text;
}

}  // namespace tavlo::test
