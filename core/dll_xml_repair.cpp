#include "core/dll_xml_repair.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include "core/assembly.h"
#include "core/line_index.h"
#include "core/program_file_names.h"
#include "core/section_name.h"
#include "core/text_form_scan.h"
#include "core/text_rules.h"
#include "tavlo/standard_base_xml.h"
#include "tavlo/standard_exe_xml.h"

namespace tavlo {

const std::string_view kStandardBaseXml = kStandardBaseXmlBytes;
const std::string_view kStandardExeXml = kStandardExeXmlBytes;

std::string_view StandardTemplate(LaunchFileKind kind) {
    return kind == LaunchFileKind::ExeXml ? kStandardExeXml : kStandardBaseXml;
}

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The windows-1252 byte of a character, if it has one. The five bytes the
// code page leaves free stand for the control characters of the same number,
// as Windows reads them.
std::optional<char> Windows1252Byte(std::uint32_t c) {
    static constexpr std::uint16_t kUpper[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    for (std::size_t i = 0; i < 32; ++i) {
        if (kUpper[i] == c) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

// A UTF-16 file as windows-1252 text; a character without a byte there
// becomes "?", and its place is noted.
std::string FromUtf16(std::string_view bytes, bool bigEndian, std::vector<std::size_t>& lost) {
    std::string text;
    text.reserve(bytes.size() / 2);
    auto unitAt = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? static_cast<std::uint32_t>(a << 8 | b)
                         : static_cast<std::uint32_t>(b << 8 | a);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const std::uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;  // one character beyond the first plane: no byte for it
            }
        }
        const std::optional<char> byte = Windows1252Byte(unit);
        if (!byte) {
            lost.push_back(text.size());
        }
        text += byte.value_or('?');
    }
    return text;
}

std::string Excerpt(std::string_view text) {
    std::string shown;
    bool space = false;
    for (const char c : text) {
        if (shown.size() >= 40) {
            shown += "...";
            break;
        }
        if (IsBlank(c) || static_cast<unsigned char>(c) < 0x20) {
            space = true;
            continue;
        }
        if (space && !shown.empty()) {
            shown += ' ';
        }
        space = false;
        shown += c;
    }
    return "\"" + shown + "\"";
}

// What is left out of text that holds no text character, only bytes that are
// not text between spaces and line ends, which an excerpt cannot show: "64
// NUL bytes are left out". Empty when the text holds a character.
std::string WithoutTextLeftOut(std::string_view text) {
    std::size_t bytes = 0;
    bool nulOnly = true;
    for (const char c : text) {
        if (IsBlank(c)) {
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x20) {
            return {};
        }
        ++bytes;
        nulOnly = nulOnly && c == '\0';
    }
    if (bytes == 1) {
        return nulOnly ? "a NUL byte is left out" : "a byte that is not text is left out";
    }
    return std::to_string(bytes) + (nulOnly ? " NUL bytes" : " bytes that are not text") +
           " are left out";
}

// The names of the blocks written inside a stretch of text that the reader
// does not see as blocks (a comment, say), found as extraction finds them.
std::vector<std::string> BlockNamesIn(std::string_view text) {
    std::vector<std::string> names;
    std::size_t at = FindNoCase(text, "<Launch.Addon");
    while (at != npos) {
        const std::size_t next = FindNoCase(text, "<Launch.Addon", at + 1);
        const std::optional<std::string_view> name =
            TextBetweenNameTags(text.substr(at, next == npos ? npos : next - at));
        names.push_back(name ? Trim(*name) : std::string());
        at = next;
    }
    return names;
}

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name.substr(0, 60)) + (name.size() > 60 ? "...\"" : "\"");
}

std::string BlockWords(const AddonBlock& block) {
    if (block.name && !block.name->empty()) {
        return "the block " + Quoted(*block.name);
    }
    return "the block";
}

class Repair {
public:
    Repair(std::string_view source, std::string_view baseTemplate, std::string_view standard,
           RepairResult& result)
        : source_(source), lines_(source), result_(result), lineEnd_(FirstLineEnd(source)) {
        template_ = baseTemplate.find(kSectionsPlaceholder) != npos ? baseTemplate : standard;
        if (template_.data() != baseTemplate.data()) {
            RepairChange& change = result_.changes.emplace_back();
            change.kind = RepairChangeKind::Replaced;
            change.sentence = std::string(kTemplateFileName) + " has no \"" +
                              std::string(kSectionsPlaceholder) +
                              "\" placeholder, so the blocks go into the standard frame instead";
        }
    }

    void Run(const std::vector<std::size_t>& lost) {
        CheckResult check = CheckDllXml(source_, LaunchFileKind::DllXml);
        // Blocks written <launch.addon> in another letter case are read as
        // blocks once their tags are written right; the names have the same
        // length, so every offset and line stays.
        std::optional<CheckResult> original;
        if (BlankDamagedHeader()) {
            original = std::move(check);
            source_ = renamed_;
            lines_ = LineIndex(source_);
            check = CheckDllXml(source_, LaunchFileKind::DllXml);
        }
        if (RenameMiscasedBlocks(check)) {
            if (!original) {
                original = std::move(check);
            }
            source_ = renamed_;
            lines_ = LineIndex(source_);
            check = CheckDllXml(source_, LaunchFileKind::DllXml);
        }
        // "<\Path>" written for "</Path>": the same length again.
        if (MendBackslashEndTags(check)) {
            if (!original) {
                original = std::move(check);
            }
            source_ = renamed_;
            lines_ = LineIndex(source_);
            check = CheckDllXml(source_, LaunchFileKind::DllXml);
        }
        auto sourceBlock = [&](std::size_t index) {
            return original ? BlockAt(*original, check.blocks[index].begin) : index;
        };
        const std::string frame = AssembleDllXml(template_, {});
        const CheckResult frameCheck = CheckDllXml(frame, LaunchFileKind::DllXml);

        std::vector<std::pair<std::size_t, std::string>> texts;  // by where they begin
        std::vector<std::size_t> around;  // the blocks that hold the one at hand
        // Where each block ends in the new text: a block closed by the repair
        // holds none of the blocks after its last complete element.
        std::vector<std::size_t> ends;
        ends.reserve(check.blocks.size());
        for (std::size_t i = 0; i < check.blocks.size(); ++i) {
            const AddonBlock& block = check.blocks[i];
            ends.push_back(block.end);
            while (!around.empty() && ends[around.back()] <= block.begin) {
                around.pop_back();
            }
            const AddonBlock* holder = around.empty() ? nullptr : &check.blocks[around.back()];
            around.push_back(i);

            std::vector<Cut> cuts = InnerBlocks(check, i);
            const bool lostCharacters = std::any_of(lost.begin(), lost.end(), [&](std::size_t at) {
                return at >= block.begin && at < block.end &&
                       std::none_of(cuts.begin(), cuts.end(), [at](const Cut& cut) {
                           return at >= cut.begin && at < cut.end;
                       });
            });
            std::optional<Kept> kept;
            std::size_t closedAfter = npos;  // one past the last complete element of an open block
            if (block.name && !block.name->empty() && !lostCharacters) {
                const std::size_t tail = cuts.empty() ? npos : NextBlocksFields(block, cuts);
                if (tail != npos) {
                    // Cut short by the block after it, whose </Launch.Addon> ends
                    // the fields of one more block that lost its start tag.
                    kept = KeepOpen(block, check.blocks[cuts.front().block].begin, closedAfter);
                    if (kept && OpenFields(tail, block.end, true, texts)) {
                        ends[i] = closedAfter;
                        cuts.clear();
                    } else {
                        kept = KeepWithout(block, cuts);  // one block holding another after all
                        closedAfter = npos;
                    }
                } else if (block.closed()) {
                    kept = cuts.empty() ? KeepWhole(block) : KeepWithout(block, cuts);
                } else {
                    const std::size_t next =
                        i + 1 < check.blocks.size() ? check.blocks[i + 1].begin : block.end;
                    kept = KeepOpen(block, std::min(next, block.end), closedAfter);
                    if (kept) {
                        ends[i] = closedAfter;
                    }
                }
            }
            if (!kept) {
                NotRecovered(check, i, sourceBlock(i), lostCharacters);
                continue;
            }
            const auto miscased =
                std::find_if(miscased_.begin(), miscased_.end(),
                             [&block](const Miscased& tags) { return tags.begin == block.begin; });
            texts.emplace_back(block.begin, BlockText(block.begin, kept->body, kept->ampersands));
            std::vector<std::string> mends;
            if (const std::size_t n = kept->ampersands.size(); n != 0) {
                mends.push_back(
                    "its " +
                    (n == 1 ? std::string("bare \"&\"") : std::to_string(n) + " bare \"&\"") +
                    " written as &amp;");
            }
            if (miscased != miscased_.end()) {
                mends.push_back("its tags <" + miscased->name + "> and </" + miscased->name +
                                "> written as <" + std::string(kLaunchBlockName) + "> and </" +
                                std::string(kLaunchBlockName) + ">");
            }
            for (Miscased& slip : slips_) {
                if (slip.begin > block.begin && slip.begin < block.end) {
                    mends.push_back("its <\\" + slip.name + "> written as </" + slip.name + ">");
                    slip.name.clear();  // said
                }
            }
            const bool closing = closedAfter != npos;
            RepairChange& change =
                Add(mends.empty() && cuts.empty() && !closing ? RepairChangeKind::Kept
                                                              : RepairChangeKind::Mended,
                    block.begin, closing ? closedAfter : block.end);
            change.block = sourceBlock(i);
            change.name = *block.name;
            change.sentence = BlockWords(block) + " is kept";
            if (closing) {
                change.sentence = BlockWords(block) + " had no </" + std::string(kLaunchBlockName) +
                                  ">; one is added after line " + std::to_string(change.endLine);
                if (!mends.empty()) {
                    change.sentence += ", and it is kept";
                }
            }
            if (!cuts.empty()) {
                change.sentence += " without " +
                                   (cuts.size() == 1 ? BlockWords(check.blocks[cuts[0].block])
                                                     : std::to_string(cuts.size()) + " blocks") +
                                   " written inside it";
            }
            for (std::size_t m = 0; m < mends.size(); ++m) {
                change.sentence += m != 0 ? " and " : cuts.empty() ? ", with " : ", and with ";
                change.sentence += mends[m];
            }
            if (mends.empty() && cuts.empty() && !closing) {
                change.sentence += " as it was";
            }
            if (holder != nullptr) {
                change.sentence +=
                    ", on its own instead of inside " + (holder->name && !holder->name->empty()
                                                             ? BlockWords(*holder)
                                                             : std::string("another block"));
            }
            ++result_.kept;
            covered_.emplace_back(block.begin, closing ? closedAfter : block.end);
        }

        OpenRuns(check, texts);
        Frame(check, frameCheck);
        // A slip outside every kept block: in the root's own elements, or in
        // a run of fields that became a block.
        for (const Miscased& slip : slips_) {
            if (!slip.name.empty()) {
                Add(RepairChangeKind::Mended, slip.begin, slip.begin + 3 + slip.name.size())
                    .sentence = "<\\" + slip.name + "> is written as </" + slip.name + ">";
            }
        }
        if (TextFormOf(source_).markSize == 3) {
            Add(RepairChangeKind::Dropped, 0, 3).sentence =
                "the byte-order mark at the beginning of the file is left out";
            covered_.emplace_back(0, 3);
        }
        Gaps();

        std::stable_sort(result_.changes.begin(), result_.changes.end(),
                         [](const RepairChange& a, const RepairChange& b) {
                             return a.line != 0 && b.line != 0 ? a.begin < b.begin
                                                               : a.line < b.line;
                         });
        std::stable_sort(texts.begin(), texts.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> blocks;
        blocks.reserve(texts.size());
        for (auto& [at, text] : texts) {
            blocks.push_back(std::move(text));
        }
        if (ownFrameText_) {
            // The file's own frame: each block ends with its line end, and the
            // root's end tag follows the placeholder.
            std::string joined;
            for (const std::string& block : blocks) {
                joined += block;
            }
            result_.text = Replace(ownTemplate_, kSectionsPlaceholder, joined);
        } else {
            result_.text = AssembleDllXml(ownTemplate_, blocks);
        }
    }

private:
    RepairChange& Add(RepairChangeKind kind, std::size_t begin, std::size_t end) {
        RepairChange& change = result_.changes.emplace_back();
        change.kind = kind;
        change.begin = begin;
        change.end = end;
        change.line = lines_.LineOf(begin);
        std::size_t last = end > begin ? end - 1 : begin;
        while (last > begin && IsBlank(source_[last])) {
            --last;
        }
        change.endLine = lines_.LineOf(last);
        return change;
    }

    void NotRecovered(const CheckResult& check, std::size_t index, std::size_t sourceIndex,
                      bool lostCharacters) {
        const AddonBlock& block = check.blocks[index];
        RepairChange& change = Add(RepairChangeKind::NotRecovered, block.begin, block.end);
        change.block = sourceIndex;
        change.name = block.name.value_or("");
        change.sentence = BlockWords(block) + " could not be recovered and is left out";
        // The blocks come in the order they begin: one that begins inside
        // this one is the next.
        const AddonBlock* inner =
            index + 1 < check.blocks.size() && check.blocks[index + 1].begin < block.end
                ? &check.blocks[index + 1]
                : nullptr;
        if (const std::optional<Problem> problem = MainErrorOfBlock(check, index)) {
            change.reason = FormatProblem(*problem);
        } else if (lostCharacters) {
            change.reason = "line " + std::to_string(change.line) +
                            ": it holds characters that windows-1252 cannot hold";
        } else if (inner != nullptr) {
            change.reason =
                "line " + std::to_string(inner->line) + ": another block begins inside it here";
        } else {
            change.reason =
                "line " + std::to_string(change.line) + ": the check found an error inside it";
        }
        ++result_.notRecovered;
        covered_.emplace_back(block.begin, block.end);
    }

    // A block's text that the new file takes: its bytes, or those less the
    // blocks written inside it, and the offsets of its bare "&" there.
    struct Kept {
        std::string body;
        std::vector<std::size_t> ampersands;
    };

    // A block written inside another, and the bytes taken out of the outer
    // one with it: its own lines when it stands on lines of its own.
    struct Cut {
        std::size_t block = kNoBlock;
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    // A block kept whole: one without errors but its bare "&".
    std::optional<Kept> KeepWhole(const AddonBlock& block) const {
        if (block.errors != block.bareAmpersands.size()) {
            return std::nullopt;
        }
        Kept kept;
        kept.body = std::string(source_.substr(block.begin, block.end - block.begin));
        for (const std::size_t at : block.bareAmpersands) {
            kept.ampersands.push_back(at - block.begin);
        }
        return kept;
    }

    // The blocks written directly inside a block that has its own end (the
    // ones inside those go with them).
    std::vector<Cut> InnerBlocks(const CheckResult& check, std::size_t index) const {
        std::vector<Cut> cuts;
        const AddonBlock& outer = check.blocks[index];
        if (!outer.closed()) {
            return cuts;
        }
        // The blocks inside an inner one are skipped by a search, so deep
        // nesting costs no pass over every block below each level.
        for (std::size_t j = index + 1;
             j < check.blocks.size() && check.blocks[j].begin < outer.end;) {
            const AddonBlock& inner = check.blocks[j];
            const auto next = std::lower_bound(
                check.blocks.begin() + static_cast<std::ptrdiff_t>(j) + 1, check.blocks.end(),
                inner.end,
                [](const AddonBlock& block, std::size_t at) { return block.begin < at; });
            const std::size_t at = j;
            j = static_cast<std::size_t>(next - check.blocks.begin());
            Cut& cut = cuts.emplace_back();
            cut.block = at;
            cut.begin = inner.begin;
            cut.end = inner.end;
            std::size_t from = inner.begin;
            while (from > outer.begin && (source_[from - 1] == ' ' || source_[from - 1] == '\t')) {
                --from;
            }
            std::size_t to = inner.end;
            while (to < outer.end && (source_[to] == ' ' || source_[to] == '\t')) {
                ++to;
            }
            const bool lineBefore = source_[from - 1] == '\n' || source_[from - 1] == '\r';
            if (lineBefore && to < outer.end && (source_[to] == '\r' || source_[to] == '\n')) {
                to += source_.compare(to, 2, "\r\n") == 0 ? 2 : 1;
                cut.begin = from;
                cut.end = to;
            }
        }
        return cuts;
    }

    // A block kept without the blocks written inside it, when what is left
    // is a block without errors but its bare "&", read on its own.
    std::optional<Kept> KeepWithout(const AddonBlock& block, const std::vector<Cut>& cuts) const {
        Kept kept;
        std::size_t from = block.begin;
        for (const Cut& cut : cuts) {
            kept.body.append(source_.substr(from, cut.begin - from));
            from = cut.end;
        }
        kept.body.append(source_.substr(from, block.end - from));
        return ReadAlone(std::move(kept.body));
    }

    // A block's new text read on its own: kept when it is one block without
    // errors but its bare "&".
    static std::optional<Kept> ReadAlone(std::string body) {
        static constexpr std::string_view kRootStart = "<SimBase.Document>";
        const std::string alone =
            std::string(kRootStart) + body + "</" + std::string(kLaunchRootName) + ">";
        const CheckResult check = CheckDllXml(alone, LaunchFileKind::DllXml);
        if (check.blocks.size() != 1) {
            return std::nullopt;
        }
        const AddonBlock& read = check.blocks[0];
        if (read.begin != kRootStart.size() || read.end != kRootStart.size() + body.size() ||
            !read.closed() || !read.name || read.name->empty() ||
            read.errors != read.bareAmpersands.size()) {
            return std::nullopt;
        }
        Kept kept;
        kept.body = std::move(body);
        for (const std::size_t at : read.bareAmpersands) {
            kept.ampersands.push_back(at - kRootStart.size());
        }
        return kept;
    }

    // A block cut short (by the next block, an end tag around it or the end
    // of the file), closed after its last complete element: its end tag on a
    // line of its own, indented as its start tag, with the file's line end.
    // closedAfter is then one past that element, which comes before limit
    // (the next block's start). What follows it in the block is left out on
    // its own.
    std::optional<Kept> KeepOpen(const AddonBlock& block, std::size_t limit,
                                 std::size_t& closedAfter) const {
        const std::string_view text = source_.substr(block.begin, limit - block.begin);
        const std::string endTag =
            LineEnd() + Indent(block.begin) + "</" + std::string(kLaunchBlockName) + ">";
        // The last few ends of elements are tried, last first: a block holds
        // its name and path early, and a longer search would only read a
        // huge cut-off block over and over.
        constexpr std::size_t kTries = 16;
        std::size_t at = text.rfind('>');
        for (std::size_t tried = 0; at != npos && tried < kTries; ++tried) {
            std::optional<Kept> kept = ReadAlone(std::string(text.substr(0, at + 1)) + endTag);
            if (kept) {
                closedAfter = block.begin + at + 1;
                return kept;
            }
            at = at == 0 ? npos : text.rfind('>', at - 1);
        }
        return std::nullopt;
    }

    // The file's line end: that of its first line, CR LF when it has none.
    // Found once: a file without one would be read to its end at each call.
    static std::string FirstLineEnd(std::string_view text) {
        const std::size_t at = text.find_first_of("\r\n");
        if (at == npos || text.compare(at, 2, kCrLf) == 0) {
            return std::string(kCrLf);
        }
        return std::string(1, text[at]);
    }
    const std::string& LineEnd() const { return lineEnd_; }

    // What a block's lines begin with in the new text: the indentation of
    // its start tag when only that comes before it on its line, else a tab.
    std::string Indent(std::size_t at) const {
        std::size_t begin = at;
        while (begin > 0 && (source_[begin - 1] == ' ' || source_[begin - 1] == '\t')) {
            --begin;
        }
        if (begin > 0 && source_[begin - 1] != '\n' && source_[begin - 1] != '\r') {
            return "\t";
        }
        return std::string(source_.substr(begin, at - begin));
    }

    static bool IsField(std::string_view name) {
        static constexpr std::string_view kFields[] = {"Name",        "Disabled",     "ManualLoad",
                                                       "Path",        "DllStartName", "DllStopName",
                                                       "CommandLine", "NewConsole"};
        return std::find(std::begin(kFields), std::end(kFields), name) != std::end(kFields);
    }

    // A block's fields written straight into the root without its
    // <Launch.Addon>: a run of them (comments between them included) that
    // ends at a </Launch.Addon>, the next block or <Name>, the root's end tag
    // or the end of the file, and
    // holds a <Name> and a <Path>, becomes a block with a <Launch.Addon>
    // before its first field (and a </Launch.Addon> after its last when it
    // has none). A <Disabled> before any block that the root has no other of
    // is the root's own. A run without a name or a path stays out, named by
    // the gaps.
    void OpenRuns(const CheckResult& check,
                  std::vector<std::pair<std::size_t, std::string>>& texts) {
        const std::vector<DocumentPart>& parts = check.outline;
        bool rootStarted = false;
        bool afterBlock = false;  // a block or a </Launch.Addon> came before
        bool rootDisabled = false;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const DocumentPart& part = parts[p];
            if (InsideBlock(check, part) && part.kind != PartKind::Block) {
                continue;
            }
            if (part.kind == PartKind::RootStart && !rootStarted) {
                rootStarted = true;
                continue;
            }
            if (part.kind == PartKind::Block ||
                (part.kind == PartKind::EndTag && part.name == kLaunchBlockName)) {
                afterBlock = true;
                continue;
            }
            if (!rootStarted || part.kind != PartKind::Element || part.depth != 1 ||
                !IsField(part.name)) {
                continue;
            }
            if (part.name == "Disabled" && !afterBlock && !rootDisabled) {
                rootDisabled = true;
                continue;
            }
            // The run: fields and comments, up to what ends it.
            std::size_t q = p;
            std::size_t last = p;  // its last field
            bool name = false;
            bool path = false;
            for (; q < parts.size(); ++q) {
                const DocumentPart& field = parts[q];
                if (field.kind == PartKind::Comment && field.depth == 1) {
                    continue;
                }
                if (field.kind != PartKind::Element || field.depth != 1 || !IsField(field.name) ||
                    (name && field.name == "Name")) {
                    break;  // a second <Name> begins the next block's fields
                }
                name = name || field.name == "Name";
                path = path || field.name == "Path";
                last = q;
            }
            const DocumentPart* endTag = q < parts.size() && parts[q].kind == PartKind::EndTag &&
                                                 parts[q].name == kLaunchBlockName
                                             ? &parts[q]
                                             : nullptr;
            const bool ended = endTag != nullptr || q == parts.size() ||
                               parts[q].kind == PartKind::Block ||
                               parts[q].kind == PartKind::RootEnd ||
                               (parts[q].kind == PartKind::Element && parts[q].name == "Name");
            const std::size_t first = p;
            p = q == p ? p : q - 1;
            if (!ended || !name || !path) {
                continue;
            }
            const std::size_t begin = parts[first].begin;
            const std::size_t end = endTag != nullptr ? endTag->end : parts[last].end;
            if (OpenFields(begin, end, endTag != nullptr, texts)) {
                runs_.emplace_back(begin, end);
            }
        }
    }

    // The fields from begin to end (with the </Launch.Addon> that ends them
    // when withEndTag) as a block of the new text with a <Launch.Addon>
    // before them: true when that reads as a block without errors but its
    // bare "&", which is then kept and said.
    bool OpenFields(std::size_t begin, std::size_t end, bool withEndTag,
                    std::vector<std::pair<std::size_t, std::string>>& texts) {
        const std::string lineEnd = LineEnd();
        std::size_t endTagAt = end;
        if (withEndTag) {
            endTagAt = source_.rfind('<', end - 1);
        }
        const std::string indent = withEndTag ? Indent(endTagAt) : "\t";
        std::string body = "<" + std::string(kLaunchBlockName) + ">" + lineEnd + Indent(begin) +
                           std::string(source_.substr(begin, end - begin));
        if (!withEndTag) {
            body += lineEnd + indent + "</" + std::string(kLaunchBlockName) + ">";
        }
        const std::optional<Kept> kept = ReadAlone(std::move(body));
        if (!kept) {
            return false;  // the gaps name its text
        }
        std::string text = indent;
        std::size_t from = 0;
        for (const std::size_t amp : kept->ampersands) {
            text.append(kept->body.substr(from, amp - from));
            text += "&amp;";
            from = amp + 1;
        }
        text.append(kept->body.substr(from));
        text += lineEnd;
        texts.emplace_back(begin, std::move(text));
        const std::string blockName =
            *CheckDllXml(kept->body, LaunchFileKind::DllXml).blocks.at(0).name;
        RepairChange& change = Add(RepairChangeKind::Mended, begin, end);
        change.name = blockName;
        change.sentence = "the block " + Quoted(blockName) + " had no <" +
                          std::string(kLaunchBlockName) + ">; one is added before line " +
                          std::to_string(change.line);
        if (!withEndTag) {
            change.sentence += ", and a </" + std::string(kLaunchBlockName) + "> after line " +
                               std::to_string(change.endLine);
        }
        if (!kept->ampersands.empty()) {
            change.sentence += ", and it is kept with its bare \"&\" written as &amp;";
        }
        ++result_.kept;
        covered_.emplace_back(begin, end);
        return true;
    }

    // Where the fields of another block begin in a block that holds blocks:
    // after the last one inside it, a <Name> when the block has its own
    // before the first. npos when there are none.
    std::size_t NextBlocksFields(const AddonBlock& block, const std::vector<Cut>& cuts) const {
        if (!block.closed()) {
            return npos;
        }
        const std::string_view head = source_.substr(block.begin, cuts.front().begin - block.begin);
        const std::size_t from = cuts.back().end;
        const std::string_view rest = source_.substr(from, block.end - from);
        if (head.find("<Name>") == npos || rest.find("<Name>") == npos) {
            return npos;
        }
        std::size_t at = 0;
        while (at < rest.size() && IsBlank(rest[at])) {
            ++at;
        }
        return from + at;
    }

    // The block's lines as they stand: from the start of its first line when
    // only indentation comes before it there, with the file's line end after
    // it; each bare "&" of the body (offsets into it) written as &amp;.
    std::string BlockText(std::size_t at, std::string_view body,
                          const std::vector<std::size_t>& ampersands) const {
        std::string text = Indent(at);
        std::size_t from = 0;
        for (const std::size_t amp : ampersands) {
            text.append(body.substr(from, amp - from));
            text += "&amp;";
            from = amp + 1;
        }
        text.append(body.substr(from));
        text += LineEnd();
        return text;
    }

    // A header written without its "?>" (<?xml version="1.0">), which XML
    // reads on to the end of the file: it ends at its first ">". In renamed_, it is spaces, and the
    // frame takes the template's. False when the file begins with no such header.
    bool BlankDamagedHeader() {
        const std::size_t at = TextFormOf(source_).markSize;
        if (source_.compare(at, 5, "<?xml") != 0 || at + 5 >= source_.size() ||
            !IsBlank(source_[at + 5])) {
            return false;
        }
        // Only a header that reads on to the end of the file: one that ends at
        // a later "?>" is the check's to read.
        const std::size_t close = source_.find('>', at);
        if (close == npos || source_[close - 1] == '?' || source_.find("?>", at) != npos ||
            source_.substr(at + 1, close - at).find_first_of("<\r\n") != npos) {
            return false;
        }
        damagedHeaderAt_ = at;
        damagedHeader_ = std::string(source_.substr(at, close + 1 - at));
        renamed_ = std::string(source_);
        renamed_.replace(at, damagedHeader_.size(), damagedHeader_.size(), ' ');
        return true;
    }

    // The elements directly inside the root named Launch.Addon in another
    // letter case, with an end tag of the same name: in renamed_, their tags
    // are written as the simulator reads them. False when there are none.
    bool RenameMiscasedBlocks(const CheckResult& check) {
        for (const DocumentPart& part : check.outline) {
            if (part.kind != PartKind::Element || part.depth != 1 ||
                part.name == kLaunchBlockName || !EqualsNoCase(part.name, kLaunchBlockName) ||
                InsideBlock(check, part)) {
                continue;
            }
            const std::string_view text = source_.substr(part.begin, part.end - part.begin);
            std::size_t close = text.size();
            if (close == 0 || text[close - 1] != '>') {
                continue;
            }
            --close;
            while (close > 0 && IsBlank(text[close - 1])) {
                --close;
            }
            const std::size_t nameAt = close >= part.name.size() ? close - part.name.size() : 0;
            if (nameAt < 3 || text.compare(nameAt - 2, 2, "</") != 0 ||
                text.compare(nameAt, part.name.size(), part.name) != 0) {
                continue;
            }
            if (renamed_.empty()) {
                renamed_ = std::string(source_);
            }
            renamed_.replace(part.begin + 1, kLaunchBlockName.size(), kLaunchBlockName);
            renamed_.replace(part.begin + nameAt, kLaunchBlockName.size(), kLaunchBlockName);
            miscased_.push_back({part.begin, part.name});
        }
        return !miscased_.empty();
    }

    // Each "<\Name>" the check reads as the end tag of the element open on
    // its line: in renamed_, it is "</Name>". False when there is none.
    bool MendBackslashEndTags(const CheckResult& check) {
        for (const Problem& problem : check.problems) {
            if (problem.kind != ProblemKind::BackslashEndTag ||
                problem.offset + 2 >= source_.size() || source_[problem.offset + 1] != '\\') {
                continue;
            }
            std::size_t end = problem.offset + 2;
            while (end < source_.size() && source_[end] != '>' && !IsBlank(source_[end])) {
                ++end;
            }
            if (renamed_.empty()) {
                renamed_ = std::string(source_);
            }
            renamed_[problem.offset + 1] = '/';
            slips_.push_back({problem.offset, std::string(source_.substr(
                                                  problem.offset + 2, end - problem.offset - 2))});
        }
        return !slips_.empty();
    }

    // The file's own frame (header, root start tag, the root's own
    // elements) wherever its pieces are well-formed; the template's for each
    // piece that is missing or damaged, and each of those is named. The
    // frame the new text is built in goes to ownTemplate_.
    void Frame(const CheckResult& check, const CheckResult& frameCheck) {
        auto textOf = [](std::string_view text, const DocumentPart& part) {
            return text.substr(part.begin, part.end - part.begin);
        };
        std::sort(runs_.begin(), runs_.end());
        const std::string frame = AssembleDllXml(template_, {});
        const DocumentPart* baseHeader = nullptr;
        const DocumentPart* baseStart = nullptr;
        const DocumentPart* baseEnd = nullptr;
        std::vector<const DocumentPart*> baseElements;
        for (const DocumentPart& part : frameCheck.outline) {
            if (part.kind == PartKind::Header && baseHeader == nullptr) {
                baseHeader = &part;
            } else if (part.kind == PartKind::RootStart && baseStart == nullptr) {
                baseStart = &part;
            } else if (part.kind == PartKind::RootEnd && baseStart != nullptr &&
                       baseEnd == nullptr) {
                baseEnd = &part;
            } else if (part.kind == PartKind::Element && baseStart != nullptr &&
                       baseEnd == nullptr) {
                baseElements.push_back(&part);
            }
        }
        auto baseElement = [&](std::string_view name) -> const DocumentPart* {
            for (const DocumentPart* part : baseElements) {
                if (part->name == name) {
                    return part;
                }
            }
            return nullptr;
        };

        const DocumentPart* header = nullptr;
        const DocumentPart* start = nullptr;
        const DocumentPart* end = nullptr;
        std::vector<const DocumentPart*> elements;
        for (const DocumentPart& part : check.outline) {
            if (InsideBlock(check, part)) {
                continue;
            }
            if (part.kind == PartKind::Header && header == nullptr) {
                header = &part;
            } else if (part.kind == PartKind::RootStart && start == nullptr) {
                start = &part;
            } else if (part.kind == PartKind::RootEnd && start != nullptr && end == nullptr) {
                end = &part;
            } else if (part.kind == PartKind::EndTag && start == nullptr && end == nullptr &&
                       part.name == kLaunchRootName) {
                end = &part;  // the root's end tag, where its start tag is missing
            } else if (part.kind == PartKind::Element && start != nullptr && end == nullptr &&
                       !EqualsNoCase(part.name, kLaunchBlockName) &&
                       (part.name == "Disabled" || !IsField(part.name)) && !InRun(part.begin)) {
                // A block that is none, and a block's fields, are the gaps' to name.
                elements.push_back(&part);
            }
        }

        // Each piece of the file's own, read on its own.
        const std::string rootEnd = "</" + std::string(kLaunchRootName) + ">";
        // A header that names an encoding the bytes are not in (UTF-8 over
        // single-byte letters, UTF-16 over single bytes) is damaged too: kept,
        // it would leave the new text as wrong as the old.
        const bool encodingBelied =
            std::any_of(check.problems.begin(), check.problems.end(), [](const Problem& p) {
                return p.kind == ProblemKind::NotUtf8 || p.kind == ProblemKind::Utf16Header ||
                       p.kind == ProblemKind::ForbiddenCharacter;
            });
        const bool headerOwn = !encodingBelied && damagedHeader_.empty() && header != nullptr &&
                               WellFormedAlone(std::string(textOf(source_, *header)) + "<" +
                                               std::string(kLaunchRootName) + "/>");
        const bool startOwn = start != nullptr && start->name == kLaunchRootName &&
                              WellFormedAlone(std::string(textOf(source_, *start)) + rootEnd);
        std::vector<bool> elementOwn;
        for (const DocumentPart* part : elements) {
            elementOwn.push_back(startOwn &&
                                 WellFormedAlone("<" + std::string(kLaunchRootName) + ">" +
                                                 std::string(textOf(source_, *part)) + rootEnd));
        }
        auto ownElement = [&](std::string_view name) -> std::size_t {
            for (std::size_t e = 0; e < elements.size(); ++e) {
                if (elementOwn[e] && elements[e]->name == name) {
                    return e;
                }
            }
            return npos;
        };

        // The new frame: the file's header and root start tag, the root's
        // elements in the template's order (the file's own where it has a
        // well-formed one), then the file's other well-formed ones.
        std::vector<bool> used(elements.size(), false);
        std::vector<std::string> missing;  // the template's elements the file has none of
        bool own = headerOwn || startOwn;
        if (own) {
            std::string text;
            if (headerOwn) {
                text.append(textOf(source_, *header)).append(LineEnd());
            } else if (baseHeader != nullptr) {
                text.append(textOf(frame, *baseHeader)).append(LineEnd());
            }
            if (startOwn) {
                text.append(textOf(source_, *start));
            } else if (baseStart != nullptr) {
                text.append(textOf(frame, *baseStart));
            } else {
                text.append("<").append(kLaunchRootName).append(">");
            }
            text.append(LineEnd());
            for (const DocumentPart* base : baseElements) {
                const std::size_t e = startOwn ? ownElement(base->name) : npos;
                if (e != npos) {
                    used[e] = true;
                    text.append(Indent(elements[e]->begin))
                        .append(textOf(source_, *elements[e]))
                        .append(LineEnd());
                    continue;
                }
                if (startOwn && std::none_of(elements.begin(), elements.end(),
                                             [base](const DocumentPart* part) {
                                                 return part->name == base->name;
                                             })) {
                    missing.push_back("<" + base->name + ">");
                }
                text.append("\t").append(textOf(frame, *base)).append(LineEnd());
            }
            for (std::size_t e = 0; e < elements.size(); ++e) {
                if (elementOwn[e] && !used[e] && baseElement(elements[e]->name) == nullptr &&
                    !IsField(elements[e]->name)) {
                    used[e] = true;
                    text.append(Indent(elements[e]->begin))
                        .append(textOf(source_, *elements[e]))
                        .append(LineEnd());
                }
            }
            // The blocks end with their own line end, so the root's end tag
            // follows the placeholder straight away.
            text.append(kSectionsPlaceholder).append(kDocumentEndTag).append(LineEnd());
            const std::string ownFrame = Replace(text, kSectionsPlaceholder, "");
            if (ownFrame == frame) {
                ownTemplate_ = std::string(template_);
            } else if (CheckDllXml(ownFrame, LaunchFileKind::DllXml).HasErrors()) {
                own = false;  // a frame that reads wrong as a whole: the template's instead
            } else {
                ownTemplate_ = text;
                ownFrameText_ = true;
            }
        }
        if (!own) {
            ownTemplate_ = std::string(template_);
            std::fill(used.begin(), used.end(), false);
            missing.clear();
        }

        auto same = [&](const DocumentPart& part) {
            result_.sameFrame.emplace_back(part.begin, part.end);
            covered_.emplace_back(part.begin, part.end);
        };
        auto replaced = [&](const DocumentPart& part, const std::string& what) {
            Add(RepairChangeKind::Replaced, part.begin, part.end).sentence =
                what + " " + Excerpt(textOf(source_, part)) + " is replaced by " +
                std::string(kTemplateFileName) + "'s";
            covered_.emplace_back(part.begin, part.end);
        };
        auto taken = [&](std::size_t at, const std::string& what, bool many = false) {
            Add(RepairChangeKind::Replaced, at, at).sentence =
                what + "; " + std::string(kTemplateFileName) + "'s " + (many ? "are" : "is") +
                " taken";
        };
        // A piece of the file that the new text does not hold as it is.
        auto notKept = [&](const DocumentPart& part, const DocumentPart* base,
                           const std::string& what) {
            if (base != nullptr && textOf(source_, part) == textOf(frame, *base)) {
                same(part);
            } else if (base != nullptr) {
                replaced(part, what);
            }  // else the gaps name it
        };

        if (!damagedHeader_.empty()) {
            Add(RepairChangeKind::Replaced, damagedHeaderAt_,
                damagedHeaderAt_ + damagedHeader_.size())
                .sentence = "the header " + Excerpt(damagedHeader_) + " is replaced by " +
                            std::string(kTemplateFileName) + "'s";
            covered_.emplace_back(damagedHeaderAt_, damagedHeaderAt_ + damagedHeader_.size());
        } else if (header != nullptr && own && headerOwn) {
            same(*header);
        } else if (header != nullptr && encodingBelied && baseHeader != nullptr) {
            Add(RepairChangeKind::Replaced, header->begin, header->end).sentence =
                "the header " + Excerpt(textOf(source_, *header)) +
                " names an encoding the file is not written in; it is replaced by " +
                std::string(kTemplateFileName) + "'s";
            covered_.emplace_back(header->begin, header->end);
        } else if (header != nullptr) {
            notKept(*header, baseHeader, "the header");
        } else if (baseHeader != nullptr) {
            taken(0, "the file has no header");
        }

        if (start != nullptr && own && startOwn) {
            same(*start);
        } else if (start != nullptr) {
            notKept(*start, baseStart, "the root element's start tag");
        } else if (baseStart != nullptr) {
            taken(0, "the root element has no start tag");
        }
        for (std::size_t e = 0; e < elements.size(); ++e) {
            if (used[e]) {
                same(*elements[e]);
            } else {
                notKept(*elements[e], baseElement(elements[e]->name),
                        "the root's element <" + elements[e]->name + ">");
            }
        }
        if (!missing.empty()) {
            std::string names;
            for (std::size_t m = 0; m < missing.size(); ++m) {
                names += (m == 0 ? "" : m + 1 == missing.size() ? " and " : ", ") + missing[m];
            }
            taken(start->begin, "the root has no " + names, missing.size() > 1);
        }
        if (end != nullptr) {
            notKept(*end, baseEnd, "the root element's end tag");
        } else if (baseEnd != nullptr) {
            taken(source_.size(), "the root element has no end tag");
        }
    }

    // Whether an offset lies in the fields given a <Launch.Addon> (runs_ is
    // in file order).
    bool InRun(std::size_t at) const {
        const auto after = std::upper_bound(
            runs_.begin(), runs_.end(), at,
            [](std::size_t offset, const auto& run) { return offset < run.first; });
        return after != runs_.begin() && std::prev(after)->second > at;
    }

    // Whether a piece of the frame, put in a document of its own, reads
    // without errors.
    static bool WellFormedAlone(const std::string& document) {
        return !CheckDllXml(document, LaunchFileKind::DllXml).HasErrors();
    }

    static bool InsideBlock(const CheckResult& check, const DocumentPart& part) {
        if (part.kind == PartKind::Block) {
            return true;
        }
        const auto after = std::upper_bound(
            check.blocks.begin(), check.blocks.end(), part.begin,
            [](std::size_t at, const AddonBlock& block) { return at < block.begin; });
        return after != check.blocks.begin() && std::prev(after)->end > part.begin;
    }

    // Whatever no change above covers and is more than spaces and line ends.
    void Gaps() {
        std::sort(covered_.begin(), covered_.end());
        std::size_t at = 0;
        auto gap = [this](std::size_t from, std::size_t to) {
            while (from < to && IsBlank(source_[from])) {
                ++from;
            }
            while (to > from && IsBlank(source_[to - 1])) {
                --to;
            }
            if (from == to) {
                return;
            }
            const std::string_view text = source_.substr(from, to - from);
            std::string sentence = WithoutTextLeftOut(text);
            if (sentence.empty()) {
                sentence = "the text " + Excerpt(text) + " is left out";
            }
            const std::vector<std::string> names = BlockNamesIn(text);
            if (names.size() == 1) {
                sentence += "; it holds a block" + (names[0].empty() ? "" : " " + Quoted(names[0]));
            } else if (!names.empty()) {
                sentence += "; it holds " + std::to_string(names.size()) + " blocks";
                std::size_t shown = 0;
                for (const std::string& name : names) {
                    if (!name.empty() && shown < 3) {
                        sentence += (shown++ == 0 ? ": " : ", ") + Quoted(name);
                    }
                }
            }
            Add(RepairChangeKind::Dropped, from, to).sentence = sentence;
            // A block the reader did not see as one (its end tag in another
            // letter case, say) is not in the new text either.
            result_.notRecovered += names.size();
        };
        for (const auto& [begin, end] : covered_) {
            if (begin > at) {
                gap(at, begin);
            }
            at = std::max(at, end);
        }
        if (at < source_.size()) {
            gap(at, source_.size());
        }
    }

    struct Miscased {
        std::size_t begin = 0;  // of its start tag
        std::string name;       // as written
    };

    std::string_view source_;
    LineIndex lines_;
    RepairResult& result_;
    std::string_view template_;
    std::string lineEnd_;  // the source's (renaming changes no line end)
    std::vector<std::pair<std::size_t, std::size_t>> covered_;
    std::string renamed_;
    std::vector<Miscased> miscased_;
    std::vector<Miscased> slips_;  // "<\Name>" mended; the name is cleared once said
    std::string ownTemplate_;
    bool ownFrameText_ = false;  // ownTemplate_ is built above, not the template
    std::vector<std::pair<std::size_t, std::size_t>> runs_;  // fields given a <Launch.Addon>
    // A header without its "?>", which reads the whole file as itself: in
    // renamed_ it is spaces, so the rest is read.
    std::string damagedHeader_;
    std::size_t damagedHeaderAt_ = 0;
};

}  // namespace

RepairResult RepairDllXml(std::string_view damaged, std::string_view baseTemplate,
                          LaunchFileKind kind) {
    RepairResult result;
    const TextForm form = TextFormOf(damaged);
    std::vector<std::size_t> lost;
    std::string_view source = damaged;
    if (form.utf16) {
        result.converted = true;
        result.convertedSource = FromUtf16(damaged.substr(form.markSize), form.bigEndian, lost);
        source = result.convertedSource;
    }
    Repair repair(source, baseTemplate, StandardTemplate(kind), result);
    if (form.utf16) {
        RepairChange& change = result.changes.emplace_back();
        change.kind = RepairChangeKind::Converted;
        change.sentence = "the file was saved as UTF-16; its text is now windows-1252";
        if (!lost.empty()) {
            change.sentence += ", and " + std::to_string(lost.size()) +
                               " characters that windows-1252 cannot hold became \"?\"";
        }
    }
    if (form.utf16 && (damaged.size() - form.markSize) % 2 != 0) {
        RepairChange& change = result.changes.emplace_back();
        change.kind = RepairChangeKind::Dropped;
        change.begin = change.end = source.size();
        change.line = change.endLine = LineIndex(source).LineOf(source.size());
        change.sentence = "the last byte of the file, half of a UTF-16 character, is left out";
    }
    repair.Run(lost);
    result.check =
        CheckDllXml(result.text, kind == LaunchFileKind::ExeXml ? LaunchFileKind::ExeXml
                                                                : LaunchFileKind::DllXml);
    return result;
}

std::string FormatChange(const RepairChange& change) {
    if (change.line == 0) {
        return change.sentence;
    }
    std::string text = change.endLine > change.line ? "lines " + std::to_string(change.line) +
                                                          " to " + std::to_string(change.endLine)
                                                    : "line " + std::to_string(change.line);
    text += ": " + change.sentence;
    if (!change.reason.empty()) {
        text += " (" + change.reason + ")";
    }
    return text;
}

}  // namespace tavlo
