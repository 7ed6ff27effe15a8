#include "core/extraction.h"

#include <unordered_set>

#include "core/file_names.h"
#include "core/section_library.h"
#include "core/section_name.h"
#include "core/text_rules.h"

namespace tavlo {

namespace {

// Lines end in CR LF, a lone LF or a lone CR, as when the file is read line by line.
std::size_t LineAt(std::string_view text, std::size_t pos) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < pos; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

ExtractionStop CutFault(ExtractionFault fault, std::size_t number, std::string_view source,
                        std::size_t openTag) {
    ExtractionStop stop;
    stop.fault = fault;
    stop.blockNumber = number;
    stop.line = LineAt(source, openTag);
    return stop;
}

// The extract files of the application folder, kept up to date while a run
// writes. A name finds an existing file in any letter case, an exact match
// first, so an existing Sample.extract keeps its name for sample.extract.
class ExistingNames {
public:
    ExistingNames() = default;
    // more: how many names the run may add.
    ExistingNames(const std::vector<std::string>& names, std::size_t more) {
        names_.reserve(names.size() + more);
        for (const std::string& name : names) {
            const auto [first, added] = names_.insert(name);
            if (!added) {
                sameButCase_.insert(*first);
                sameButCase_.insert(name);
            }
        }
    }

    // The name to write for fileName; from then on fileName counts as written.
    std::string Match(const std::string& fileName) {
        const auto [first, added] = names_.insert(fileName);
        if (added || *first == fileName || sameButCase_.count(fileName) != 0) {
            return fileName;
        }
        return *first;
    }

private:
    struct NoCaseHash {
        std::size_t operator()(std::string_view name) const {
            std::size_t hash = 14695981039346656037u;  // FNV-1a
            for (const char c : name) {
                hash = (hash ^ static_cast<unsigned char>(ToLowerAnsi(c))) * 1099511628211u;
            }
            return hash;
        }
    };
    struct NoCaseEqual {
        bool operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }
    };

    // The first name of each spelling that differs only in letter case.
    std::unordered_set<std::string, NoCaseHash, NoCaseEqual> names_;
    // Listed names that another listed name equals in any letter case.
    std::unordered_set<std::string> sameButCase_;
};

std::string SectionPlace(const ExtractionStop& stop) {
    return "There was an error saving section number " +
           NumberToText(static_cast<std::int64_t>(stop.blockNumber)) + ", which begins on line " +
           NumberToText(static_cast<std::int64_t>(stop.line)) + ". ";
}

}  // namespace

std::optional<std::string> BlockName(std::string_view body) {
    const std::optional<std::string_view> raw = TextBetweenNameTags(body);
    if (!raw) {
        return std::nullopt;
    }
    return Replace(Replace(Trim(*raw), "\n", ""), "\r", "");
}

std::string ExtractFileText(std::string_view body) {
    std::string text;
    text.reserve(body.size() + kAddonOpenTag.size() + kAddonCloseTag.size() + 8);
    text += '\t';
    text += kAddonOpenTag;
    text += kCrLf;
    text += body;
    text += '\t';
    text += kAddonCloseTag;
    text += kCrLf;
    text += kCrLf;
    return text;
}

SplitSource SplitSections(std::string_view source) {
    SplitSource split;
    std::size_t from = 0;
    for (std::size_t number = 1;; ++number) {
        const std::size_t open = FindNoCase(source, kAddonOpenTag, from);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t bodyStart = open + kAddonOpenTag.size();
        // No closing tag can begin inside the opening tag, so the search may
        // start after it.
        const std::size_t close = FindNoCase(source, kAddonCloseTag, bodyStart);
        if (close == std::string_view::npos) {
            split.stop = CutFault(ExtractionFault::MissingClosingTag, number, source, open);
            break;
        }
        std::size_t bodyEnd = close;
        if (bodyEnd > bodyStart && (source[bodyEnd - 1] == '\t' || source[bodyEnd - 1] == ' ')) {
            --bodyEnd;  // the closing tag's indentation; the file writes its own TAB
        }
        const std::string_view body = source.substr(bodyStart, bodyEnd - bodyStart);
        std::optional<std::string> name = BlockName(body);
        if (!name) {
            split.stop = CutFault(ExtractionFault::NoNameTags, number, source, open);
            break;
        }
        split.blocks.push_back(ExtractedBlock{number, std::string(body), std::move(*name)});
        // No opening tag can begin inside the closing tag.
        from = close + 1;
    }
    return split;
}

ExtractionOutcome WriteExtractFiles(FileSystem& fs, const std::string& appFolder,
                                    const SplitSource& split) {
    ExtractionOutcome outcome;
    // The folder is listed once, not once per block: on a file system that
    // tells letter cases apart every name without an exact match would list
    // the whole folder again, which makes a large source quadratic.
    ExistingNames existing;
    if (!split.blocks.empty()) {
        existing =
            ExistingNames(fs.ListByExtension(appFolder, kExtractExtension), split.blocks.size());
    }
    for (const ExtractedBlock& block : split.blocks) {
        const std::string fileName = block.name + std::string(kExtractExtension);
        ExtractionStop stop;
        stop.blockNumber = block.number;
        stop.name = block.name;
        if (!IsPlainFileName(fileName)) {
            stop.fault = ExtractionFault::NotPlainFileName;
            outcome.stop = std::move(stop);
            return outcome;
        }
        const std::string path = JoinPath(fs, appFolder, existing.Match(fileName));
        try {
            fs.WriteAll(path, ExtractFileText(block.body));
        } catch (const FileError& e) {
            stop.fault = ExtractionFault::WriteFailed;
            stop.path = e.path();
            stop.reason = e.reason();
            outcome.stop = std::move(stop);
            return outcome;
        }
        ++outcome.written;
    }
    outcome.stop = split.stop;
    return outcome;
}

ExtractionOutcome ExtractSectionFiles(FileSystem& fs, const std::string& appFolder,
                                      const std::string& sourcePath) {
    std::string source;
    try {
        source = fs.ReadAll(sourcePath);
    } catch (const FileError& e) {
        ExtractionOutcome outcome;
        ExtractionStop stop;
        stop.fault = ExtractionFault::SourceUnreadable;
        stop.path = e.path();
        stop.reason = e.reason();
        outcome.stop = std::move(stop);
        return outcome;
    }
    const SplitSource split = SplitSections(source);
    // The blocks hold their own copies: the source need not stay while the
    // files are written.
    std::string().swap(source);
    return WriteExtractFiles(fs, appFolder, split);
}

std::string ExtractionSummaryText(std::size_t count, const std::string& sourcePath) {
    return NumberToText(static_cast<std::int64_t>(count)) + " sections were extracted from your " +
           sourcePath +
           " file and saved with the .EXTRACT extension. We will now show them in the left-side "
           "list box (along with any other EXTRACT files in your Tavlo folder). You can edit them "
           "as needed and save them as .SECTION files, or you can simply add them to the "
           "right-side list box and create a new DLL.XML file.";
}

std::string ExtractionFailureText(const ExtractionStop& stop) {
    switch (stop.fault) {
        case ExtractionFault::SourceUnreadable:
            return "There was an error reading the file " + stop.path + ": " + stop.reason + ".";
        case ExtractionFault::MissingClosingTag:
            return SectionPlace(stop) +
                   "Please check your DLL.XML file for a missing \"</Launch.Addon>\" tag in the "
                   "specified section.";
        case ExtractionFault::NoNameTags:
            return SectionPlace(stop) +
                   "Please check your DLL.XML file for a missing or misplaced \"<Name>\" or "
                   "\"</Name>\" tag in the specified section.";
        case ExtractionFault::NotPlainFileName:
            break;
        case ExtractionFault::WriteFailed:
            return "There was an error saving the section titled \"" + stop.name +
                   "\" to the file " + stop.path + ": " + stop.reason + ".";
    }
    return "There was an error saving the section titled \"" + stop.name +
           "\". Please check your DLL.XML file for invalid characters in the specified section.";
}

}  // namespace tavlo
