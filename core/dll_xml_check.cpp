#include "core/dll_xml_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/text_rules.h"

namespace tavlo {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kRootName = "SimBase.Document";
constexpr std::string_view kBlockName = "Launch.Addon";

// ---------------------------------------------------------------------------
// Characters. A byte is one character of ISO-8859-1 (the letters of
// windows-1252's upper half count as XML counts their ISO-8859-1 twins).

enum : unsigned char {
    kIllegal = 1,    // no XML character: control codes other than TAB, LF and CR
    kSpace = 2,      // TAB, LF, CR, space
    kNameStart = 4,  // may begin a name
    kNameChar = 8,   // may stand in a name
    kTextStop = 16,  // ends a run of plain text: < & ] and the illegal bytes
};

constexpr std::array<unsigned char, 256> MakeClasses() {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 0x20; ++c) {
        classes[c] = kIllegal | kTextStop;
    }
    for (const int c : {0x09, 0x0A, 0x0D, 0x20}) {
        classes[c] = kSpace;
    }
    auto name = [&classes](int from, int to, unsigned char what) {
        for (int c = from; c <= to; ++c) {
            classes[c] = static_cast<unsigned char>(classes[c] | what);
        }
    };
    // The letters of XML 1.0's character classes (its earlier editions'
    // appendix, which libexpat follows too): 0xAA, 0xB5, 0xBA and the accented
    // letters.
    name('A', 'Z', kNameStart | kNameChar);
    name('a', 'z', kNameStart | kNameChar);
    name('_', '_', kNameStart | kNameChar);
    name(':', ':', kNameStart | kNameChar);
    name(0xAA, 0xAA, kNameStart | kNameChar);
    name(0xB5, 0xB5, kNameStart | kNameChar);
    name(0xBA, 0xBA, kNameStart | kNameChar);
    name(0xC0, 0xD6, kNameStart | kNameChar);
    name(0xD8, 0xF6, kNameStart | kNameChar);
    name(0xF8, 0xFF, kNameStart | kNameChar);
    name('0', '9', kNameChar);
    name('.', '.', kNameChar);
    name('-', '-', kNameChar);
    name(0xB7, 0xB7, kNameChar);
    classes['<'] |= kTextStop;
    classes['&'] |= kTextStop;
    classes[']'] |= kTextStop;
    return classes;
}

constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

bool Is(unsigned char c, unsigned char what) {
    return (kClasses[c] & what) != 0;
}

bool IsXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

int DigitValue(unsigned char c, bool hex) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hex && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string_view TrimSpaces(std::string_view text) {
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && Is(static_cast<unsigned char>(text[from]), kSpace)) {
        ++from;
    }
    while (to > from && Is(static_cast<unsigned char>(text[to - 1]), kSpace)) {
        --to;
    }
    return text.substr(from, to - from);
}

Severity SeverityOf(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::ByteOrderMark:
        case ProblemKind::Utf16:
        case ProblemKind::Utf8UnderSingleByteHeader:
        case ProblemKind::NotUtf8:
        case ProblemKind::BadSwitchValue:
        case ProblemKind::DuplicateName:
        case ProblemKind::UnknownElement:
        case ProblemKind::MiscasedBlock:
            return Severity::Warning;
        case ProblemKind::LfLineEnds:
        case ProblemKind::CrLineEnds:
        case ProblemKind::MoreProblems:
            return Severity::Note;
        default:
            return Severity::Error;
    }
}

// Errors about where a block stands rather than what it holds: a repair that
// moves the block into the root mends them.
bool IsPlacement(ProblemKind kind) {
    return kind == ProblemKind::BlockAfterRoot || kind == ProblemKind::BlockIsRoot ||
           kind == ProblemKind::BlockNotInRoot;
}

// ---------------------------------------------------------------------------
// The reader.

struct RawProblem {
    ProblemKind kind = ProblemKind::NotText;
    std::size_t offset = 0;
    std::size_t block = kNoBlock;
    std::size_t related = npos;  // an offset whose line the sentence names
    std::size_t relatedBlock = kNoBlock;
    BlockEnd ending = BlockEnd::EndOfFile;
    std::string what;
    std::string other;
    std::size_t count = 0;
    bool exeOnly = false;  // an element only exe.xml knows, while the kind is not settled
    std::size_t line = 1;
    std::size_t column = 1;
    std::size_t relatedLine = 1;
};

enum class Field { None, Name, Path, Disabled, ManualLoad, Filename };

struct Open {
    std::string_view name;
    std::size_t begin = 0;
    std::size_t part = npos;  // its Element or Block part of the outline
    std::size_t block = kNoBlock;
    Field field = Field::None;
};

struct BlockNotes {
    std::size_t firstNested = npos;  // where the first block inside it begins
    std::vector<std::size_t> nested;
    bool nameSeen = false;
    bool pathSeen = false;
};

// The blocks by name in any letter case, for finding a name used twice: an
// open-addressing table of block numbers and their names' hashes, so no name
// is copied, and only a name of the same hash is compared.
class BlockNames {
public:
    // The first block of block's name; block itself when it is the first.
    std::size_t FirstOrAdd(const std::vector<AddonBlock>& blocks, std::size_t block) {
        if (2 * (count_ + 1) > slots_.size()) {
            Grow();
        }
        const std::string& name = *blocks[block].name;
        const std::size_t hash = Hash(name);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.entry == 0) {
                slot = {hash, block + 1};
                ++count_;
                return block;
            }
            if (slot.hash == hash && EqualsNoCase(*blocks[slot.entry - 1].name, name)) {
                return slot.entry - 1;
            }
        }
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t entry = 0;  // block number + 1, or 0 for a free slot
    };

    static std::size_t Hash(std::string_view name) {
        std::size_t hash = 14695981039346656037u;  // FNV-1a
        for (const char c : name) {
            hash = (hash ^ static_cast<unsigned char>(ToLowerAnsi(c))) * 1099511628211u;
        }
        return hash;
    }

    void Grow() {
        std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.entry != 0) {
                std::size_t i = slot.hash & mask;
                while (slots_[i].entry != 0) {
                    i = (i + 1) & mask;
                }
                slots_[i] = slot;
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

class Reader {
public:
    Reader(std::string_view text, LaunchFileKind kind)
        : t_(text),
          s_(reinterpret_cast<const unsigned char*>(text.data())),
          n_(text.size()),
          kind_(kind) {}

    void Run() {
        if (n_ == 0) {
            Raise(ProblemKind::EmptyFile, 0);
            return;
        }
        while (p_ < n_) {
            if (stack_.empty()) {
                TopLevel();
            } else {
                Content();
            }
        }
        while (!stack_.empty()) {
            Pop(n_, n_, BlockEnd::EndOfFile, {});
        }
        if (!rootSeen_) {
            Raise(ProblemKind::NoRoot, n_);
        }
    }

    // Raises a problem. An error about a block's content counts against the
    // block named, or else against every block open here, the ones around
    // the innermost too; an error about where a block stands counts against
    // none.
    RawProblem& Raise(ProblemKind kind, std::size_t offset, std::size_t block = kNoBlock) {
        const Severity severity = SeverityOf(kind);
        if (severity == Severity::Error && !IsPlacement(kind)) {
            if (block != kNoBlock) {
                ++blocks[block].errors;
            } else {
                CountAgainstOpenBlocks();
            }
        }
        ++counts[static_cast<int>(severity)];
        if (BreaksWellFormedness(kind)) {
            wellFormed = false;
        }
        if (problems.size() >= kMaxListedProblems) {
            spare_ = RawProblem{};
            return spare_;
        }
        RawProblem& problem = problems.emplace_back();
        problem.kind = kind;
        problem.offset = offset;
        problem.block = block != kNoBlock ? block : InnermostBlock();
        return problem;
    }

    std::vector<RawProblem> problems;
    std::vector<AddonBlock> blocks;
    std::vector<DocumentPart> outline;
    std::optional<std::string> declaredEncoding;
    bool exeByFilename = false;
    bool wellFormed = true;
    std::size_t notTextProblem = npos;  // index into problems
    std::size_t notTextCount = 0;
    std::size_t counts[3] = {0, 0, 0};

private:
    void CountAgainstOpenBlocks() {
        for (const std::size_t open : openBlocks_) {
            ++blocks[open].errors;
        }
    }

    std::size_t InnermostBlock() const {
        return openBlocks_.empty() ? kNoBlock : openBlocks_.back();
    }

    void NoteIllegal(std::size_t at) {
        if (notTextCount++ == 0) {
            notTextProblem = problems.size();
            RawProblem& problem = Raise(ProblemKind::NotText, at);
            problem.what = std::to_string(static_cast<int>(s_[at]));
            if (notTextProblem >= problems.size()) {
                notTextProblem = npos;
            }
        } else {
            CountAgainstOpenBlocks();
        }
    }

    std::size_t AddPart(PartKind kind, std::size_t begin, std::size_t end, std::size_t depth,
                        std::string_view name = {}, std::size_t block = kNoBlock) {
        DocumentPart& part = outline.emplace_back();
        part.kind = kind;
        part.begin = begin;
        part.end = end;
        part.depth = depth;
        part.name = std::string(name);
        part.block = block;
        return outline.size() - 1;
    }

    // Text at the two outer levels; joins the text part before it when only
    // spaces stand between them.
    void AddText(std::size_t begin, std::size_t end, std::size_t depth) {
        if (!outline.empty()) {
            DocumentPart& last = outline.back();
            if (last.kind == PartKind::Text && last.depth == depth && last.end <= begin &&
                TrimSpaces(t_.substr(last.end, begin - last.end)).empty()) {
                last.end = end;
                return;
            }
        }
        AddPart(PartKind::Text, begin, end, depth);
    }

    // Outside every element: spaces, comments, instructions, the root.
    void TopLevel() {
        const unsigned char c = s_[p_];
        if (Is(c, kSpace)) {
            ++p_;
            while (p_ < n_ && Is(s_[p_], kSpace)) {
                ++p_;
            }
            return;
        }
        if (c == '<') {
            Markup();
            return;
        }
        const std::size_t begin = p_;
        std::size_t last = p_;
        while (p_ < n_ && s_[p_] != '<') {
            if (Is(s_[p_], kIllegal)) {
                NoteIllegal(p_);
            }
            if (!Is(s_[p_], kSpace)) {
                last = p_;
            }
            ++p_;
        }
        RawProblem& problem =
            Raise(rootSeen_ ? ProblemKind::TextAfterRoot : ProblemKind::TextBeforeRoot, begin);
        problem.related = rootEndTag_;
        problem.other = std::string(rootName_);
        AddText(begin, last + 1, 0);
    }

    void Content() {
        const unsigned char c = s_[p_];
        if (c == '<') {
            Markup();
        } else if (c == '&') {
            const std::size_t begin = p_;
            p_ = Reference(p_);
            if (stack_.size() == 1) {
                AddText(begin, p_, 1);
            }
        } else {
            CharData();
        }
    }

    void CharData() {
        const std::size_t begin = p_;
        std::size_t q = p_;
        for (;;) {
            while (q < n_ && !Is(s_[q], kTextStop)) {
                ++q;
            }
            if (q >= n_ || s_[q] == '<' || s_[q] == '&') {
                break;
            }
            if (s_[q] == ']') {
                if (q + 2 < n_ && s_[q + 1] == ']' && s_[q + 2] == '>') {
                    Raise(ProblemKind::CdataEndInText, q);
                }
            } else {
                NoteIllegal(q);
            }
            ++q;
        }
        p_ = q;
        if (collecting_ && stack_.size() == collectDepth_) {
            collected_.append(t_.substr(begin, q - begin));
        }
        if (stack_.size() == 1) {
            const std::string_view text = t_.substr(begin, q - begin);
            const std::string_view trimmed = TrimSpaces(text);
            if (!trimmed.empty()) {
                const std::size_t from =
                    begin + static_cast<std::size_t>(trimmed.data() - text.data());
                AddText(from, from + trimmed.size(), 1);
            }
        }
    }

    void Collect(std::string_view text) {
        if (collecting_ && stack_.size() == collectDepth_) {
            collected_.append(text);
        }
    }

    // A reference at `at` (an "&"); returns where the text goes on.
    std::size_t Reference(std::size_t at) {
        std::size_t q = at + 1;
        if (q < n_ && s_[q] == '#') {
            ++q;
            const bool hex = q < n_ && s_[q] == 'x';
            if (hex) {
                ++q;
            }
            const std::size_t digits = q;
            std::uint32_t value = 0;
            while (q < n_) {
                const int digit = DigitValue(s_[q], hex);
                if (digit < 0) {
                    break;
                }
                if (value <= 0x10FFFF) {
                    value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
                }
                ++q;
            }
            // A faulty reference stands in a name as it is written.
            if (q == digits || q >= n_ || s_[q] != ';') {
                Raise(ProblemKind::BadCharacterReference, at).what =
                    std::string(t_.substr(at, q - at));
                Collect(t_.substr(at, q - at));
                return q;
            }
            ++q;
            if (!IsXmlChar(value)) {
                RawProblem& problem = Raise(ProblemKind::BadCharacterReference, at);
                problem.what = std::string(t_.substr(at, q - at));
                problem.count = 1;  // complete, but names no allowed character
                Collect(t_.substr(at, q - at));
            } else {
                Collect(value < 0x100 ? std::string(1, static_cast<char>(value)) : "?");
            }
            return q;
        }
        if (q < n_ && Is(s_[q], kNameStart)) {
            std::size_t r = q;
            while (r < n_ && Is(s_[r], kNameChar)) {
                ++r;
            }
            if (r < n_ && s_[r] == ';') {
                const std::string_view name = t_.substr(q, r - q);
                static constexpr std::pair<std::string_view, std::string_view> kPredefined[] = {
                    {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
                bool known = false;
                for (const auto& [entity, text] : kPredefined) {
                    if (name == entity) {
                        Collect(text);
                        known = true;
                    }
                }
                if (!known) {
                    Raise(ProblemKind::UnknownEntity, at).what = std::string(name);
                    Collect(t_.substr(at, r + 1 - at));
                }
                return r + 1;
            }
        }
        Raise(ProblemKind::BareAmpersand, at);
        for (const std::size_t open : openBlocks_) {
            blocks[open].bareAmpersands.push_back(at);
        }
        Collect("&");
        return at + 1;
    }

    // Skips a tag that cannot be read to its ">" (taken) or to the next "<"
    // (left), whichever comes first.
    std::size_t Recover(std::size_t q, bool* empty = nullptr) {
        while (q < n_ && s_[q] != '>' && s_[q] != '<') {
            if (Is(s_[q], kIllegal)) {
                NoteIllegal(q);
            }
            ++q;
        }
        if (q < n_ && s_[q] == '>') {
            if (empty != nullptr && q > 0 && s_[q - 1] == '/') {
                *empty = true;
            }
            return q + 1;
        }
        return q;
    }

    bool StartsWith(std::size_t at, std::string_view what) const {
        return n_ - at >= what.size() && t_.compare(at, what.size(), what) == 0;
    }

    void Markup() {
        const std::size_t begin = p_;
        const unsigned char c = begin + 1 < n_ ? s_[begin + 1] : 0;
        if (begin + 1 < n_ && c == '!') {
            Bang(begin);
        } else if (begin + 1 < n_ && c == '?') {
            Instruction(begin);
        } else if (begin + 1 < n_ && c == '/') {
            EndTag(begin);
        } else if (begin + 1 < n_ && Is(c, kNameStart)) {
            StartTag(begin);
        } else {
            Raise(ProblemKind::BareLessThan, begin);
            Collect("<");
            p_ = begin + 1;
            if (stack_.size() <= 1) {
                AddText(begin, p_, stack_.size());
            }
        }
    }

    void Bang(std::size_t begin) {
        if (StartsWith(begin, "<!--")) {
            Comment(begin);
        } else if (StartsWith(begin, "<![CDATA[")) {
            Cdata(begin);
        } else if (stack_.empty() && !rootSeen_ && StartsWith(begin, "<!DOCTYPE") &&
                   begin + 9 < n_ && Is(s_[begin + 9], kSpace)) {
            Doctype(begin);
        } else {
            Raise(ProblemKind::BadMarkup, begin);
            p_ = Recover(begin + 2);
            if (stack_.size() <= 1) {
                AddText(begin, p_, stack_.size());
            }
        }
    }

    void Comment(std::size_t begin) {
        std::size_t q = begin + 4;
        std::size_t end = npos;
        bool doubled = false;
        while (q < n_) {
            const unsigned char c = s_[q];
            if (c == '-' && q + 1 < n_ && s_[q + 1] == '-') {
                if (q + 2 < n_ && s_[q + 2] == '>') {
                    end = q + 3;
                    break;
                }
                if (!doubled) {
                    Raise(ProblemKind::DoubleHyphenInComment, q);
                    doubled = true;
                }
                q += 2;
                continue;
            }
            if (Is(c, kIllegal)) {
                NoteIllegal(q);
            }
            ++q;
        }
        if (end == npos) {
            Raise(ProblemKind::UnclosedComment, begin);
            end = n_;
        }
        p_ = end;
        if (stack_.size() <= 1) {
            AddPart(PartKind::Comment, begin, end, stack_.size());
        }
    }

    void Cdata(std::size_t begin) {
        std::size_t q = begin + 9;
        std::size_t end = npos;
        while (q < n_) {
            const unsigned char c = s_[q];
            if (c == ']' && q + 2 < n_ && s_[q + 1] == ']' && s_[q + 2] == '>') {
                end = q + 3;
                break;
            }
            if (Is(c, kIllegal)) {
                NoteIllegal(q);
            }
            ++q;
        }
        if (end == npos) {
            Raise(ProblemKind::UnclosedCdata, begin);
            end = n_;
            Collect(t_.substr(begin + 9));
        } else {
            Collect(t_.substr(begin + 9, end - 3 - (begin + 9)));
        }
        if (stack_.empty()) {
            Raise(ProblemKind::CdataOutsideRoot, begin);
        }
        p_ = end;
        if (stack_.size() <= 1) {
            AddText(begin, end, stack_.size());
        }
    }

    // Skipped as a whole: brackets of an internal subset, quoted texts and
    // comments inside it are followed, nothing else.
    void Doctype(std::size_t begin) {
        Raise(ProblemKind::Doctype, begin);
        std::size_t q = begin + 9;
        std::size_t brackets = 0;
        unsigned char quote = 0;
        std::size_t end = n_;
        while (q < n_) {
            const unsigned char c = s_[q];
            if (Is(c, kIllegal)) {
                NoteIllegal(q);
            }
            if (quote != 0) {
                if (c == quote) {
                    quote = 0;
                }
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                if (brackets > 0) {
                    --brackets;
                }
            } else if (c == '>' && brackets == 0) {
                end = q + 1;
                break;
            } else if (brackets > 0 && StartsWith(q, "<!--")) {
                const std::size_t close = t_.find("-->", q + 4);
                q = close == npos ? n_ : close + 3;
                continue;
            }
            ++q;
        }
        p_ = end;
        AddPart(PartKind::Doctype, begin, end, 0);
    }

    void Instruction(std::size_t begin) {
        std::size_t q = begin + 2;
        if (q >= n_ || !Is(s_[q], kNameStart)) {
            Raise(ProblemKind::BadInstruction, begin);
            p_ = Recover(q);
            if (stack_.size() <= 1) {
                AddPart(PartKind::Instruction, begin, p_, stack_.size());
            }
            return;
        }
        while (q < n_ && Is(s_[q], kNameChar)) {
            ++q;
        }
        const std::string_view target = t_.substr(begin + 2, q - begin - 2);
        const std::size_t contentBegin = q;
        std::size_t end = npos;
        bool readable = false;
        if (q < n_ && Is(s_[q], kSpace)) {
            for (std::size_t r = q + 1; r < n_; ++r) {
                if (s_[r] == '?' && r + 1 < n_ && s_[r + 1] == '>') {
                    end = r + 2;
                    readable = true;
                    break;
                }
                if (Is(s_[r], kIllegal)) {
                    NoteIllegal(r);
                }
            }
            if (end == npos) {
                Raise(ProblemKind::UnclosedInstruction, begin).what = std::string(target);
                end = n_;
            }
        } else if (q + 1 < n_ && s_[q] == '?' && s_[q + 1] == '>') {
            end = q + 2;
            readable = true;
        } else if (q >= n_ || (q + 1 >= n_ && s_[q] == '?')) {
            Raise(ProblemKind::UnclosedInstruction, begin).what = std::string(target);
            end = n_;
        } else {
            Raise(ProblemKind::BadInstruction, q);
            end = Recover(q);
        }
        bool header = false;
        if (target == "xml") {
            if (begin == 0) {
                header = true;
                if (readable) {
                    Declaration(contentBegin, end - 2);
                }
            } else {
                Raise(ProblemKind::MisplacedDeclaration, begin);
            }
        } else if (target.size() == 3 && EqualsNoCase(target, "xml")) {
            Raise(ProblemKind::ReservedInstruction, begin).what = std::string(target);
        }
        p_ = end;
        if (stack_.size() <= 1) {
            AddPart(header ? PartKind::Header : PartKind::Instruction, begin, end, stack_.size());
        }
    }

    // One name="value" of the header. Values hold letters, digits, ".", "_"
    // and "-" only.
    struct Pseudo {
        bool ok = false;
        bool none = false;  // nothing but spaces before the end
        std::string_view name;
        std::string_view value;
        std::size_t next = 0;
        std::size_t bad = 0;
    };

    Pseudo PseudoAttribute(std::size_t q, std::size_t end) const {
        Pseudo result;
        auto fail = [&result](std::size_t at) {
            result.bad = at;
            return result;
        };
        if (q == end) {
            result.ok = result.none = true;
            return result;
        }
        if (!Is(s_[q], kSpace)) {
            return fail(q);
        }
        while (q < end && Is(s_[q], kSpace)) {
            ++q;
        }
        if (q == end) {
            result.ok = result.none = true;
            return result;
        }
        const std::size_t nameBegin = q;
        std::size_t nameEnd = q;
        for (;;) {
            if (q >= end || s_[q] >= 0x80) {
                return fail(q);
            }
            if (s_[q] == '=') {
                nameEnd = q;
                break;
            }
            if (Is(s_[q], kSpace)) {
                nameEnd = q;
                while (q < end && Is(s_[q], kSpace)) {
                    ++q;
                }
                if (q >= end || s_[q] != '=') {
                    return fail(q);
                }
                break;
            }
            ++q;
        }
        if (nameEnd == nameBegin) {
            return fail(q);
        }
        ++q;
        while (q < end && Is(s_[q], kSpace)) {
            ++q;
        }
        if (q >= end || (s_[q] != '"' && s_[q] != '\'')) {
            return fail(q);
        }
        const unsigned char quote = s_[q++];
        const std::size_t valueBegin = q;
        for (;; ++q) {
            if (q >= end) {
                return fail(q);
            }
            const unsigned char c = s_[q];
            if (c == quote) {
                break;
            }
            if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '-' && c != '_') {
                return fail(q);
            }
        }
        result.ok = true;
        result.name = t_.substr(nameBegin, nameEnd - nameBegin);
        result.value = t_.substr(valueBegin, q - valueBegin);
        result.next = q + 1;
        return result;
    }

    // The header's version, then its encoding and standalone, each optional.
    void Declaration(std::size_t q, std::size_t end) {
        auto bad = [this](std::size_t at) { Raise(ProblemKind::BadDeclaration, at); };
        Pseudo a = PseudoAttribute(q, end);
        if (!a.ok) {
            return bad(a.bad);
        }
        if (a.none || a.name != "version") {
            return bad(a.none ? end : static_cast<std::size_t>(a.name.data() - t_.data()));
        }
        a = PseudoAttribute(a.next, end);
        if (!a.ok) {
            return bad(a.bad);
        }
        if (a.none) {
            return;
        }
        if (a.name == "encoding") {
            if (a.value.empty() || !IsAsciiLetter(static_cast<unsigned char>(a.value[0]))) {
                return bad(static_cast<std::size_t>(a.value.data() - t_.data()));
            }
            declaredEncoding = std::string(a.value);
            a = PseudoAttribute(a.next, end);
            if (!a.ok) {
                return bad(a.bad);
            }
            if (a.none) {
                return;
            }
        }
        if (a.name != "standalone") {
            return bad(static_cast<std::size_t>(a.name.data() - t_.data()));
        }
        if (a.value != "yes" && a.value != "no") {
            return bad(static_cast<std::size_t>(a.value.data() - t_.data()));
        }
        q = a.next;
        while (q < end && Is(s_[q], kSpace)) {
            ++q;
        }
        if (q != end) {
            bad(q);
        }
    }

    void EndTag(std::size_t begin) {
        const std::size_t q = begin + 2;
        if (q >= n_ || !Is(s_[q], kNameStart)) {
            Raise(ProblemKind::BadEndTag, begin);
            p_ = Recover(q);
            if (stack_.size() <= 1) {
                AddPart(PartKind::EndTag, begin, p_, stack_.size());
            }
            return;
        }
        std::size_t r = q;
        while (r < n_ && Is(s_[r], kNameChar)) {
            ++r;
        }
        const std::string_view name = t_.substr(q, r - q);
        while (r < n_ && Is(s_[r], kSpace)) {
            ++r;
        }
        std::size_t end = 0;
        if (r < n_ && s_[r] == '>') {
            end = r + 1;
        } else if (r >= n_ || s_[r] == '<') {
            Raise(ProblemKind::UnclosedTag, begin).what = "/" + std::string(name);
            end = r;
        } else {
            Raise(ProblemKind::MalformedTag, r).what = "/" + std::string(name);
            end = Recover(r);
        }
        p_ = end;
        CloseElement(name, begin, end);
    }

    void StartTag(std::size_t begin) {
        std::size_t q = begin + 1;
        while (q < n_ && Is(s_[q], kNameChar)) {
            ++q;
        }
        const std::string_view name = t_.substr(begin + 1, q - begin - 1);
        std::size_t block = kNoBlock;
        if (name == kBlockName) {
            // A block that holds another cannot be taken whole without it.
            CountAgainstOpenBlocks();
            // The block is open from its first byte, so faults in its own
            // attributes count against it.
            block = blocks.size();
            AddonBlock& added = blocks.emplace_back();
            added.begin = begin;
            notes_.emplace_back();
            openBlocks_.push_back(block);
        }
        bool empty = false;
        std::size_t end = 0;
        attributes_.clear();
        for (;;) {
            bool space = false;
            while (q < n_ && Is(s_[q], kSpace)) {
                ++q;
                space = true;
            }
            if (q >= n_ || s_[q] == '<') {
                Raise(ProblemKind::UnclosedTag, begin).what = std::string(name);
                end = q;
                break;
            }
            const unsigned char c = s_[q];
            if (c == '>') {
                end = q + 1;
                break;
            }
            if (c == '/' && q + 1 < n_ && s_[q + 1] == '>') {
                end = q + 2;
                empty = true;
                break;
            }
            if (!Is(c, kNameStart)) {
                Raise(ProblemKind::MalformedTag, q).what = std::string(name);
                end = Recover(q, &empty);
                break;
            }
            const std::size_t attributeBegin = q;
            while (q < n_ && Is(s_[q], kNameChar)) {
                ++q;
            }
            const std::string_view attribute = t_.substr(attributeBegin, q - attributeBegin);
            auto raise = [&](ProblemKind kind) {
                RawProblem& problem = Raise(kind, attributeBegin);
                problem.what = std::string(attribute);
                problem.other = std::string(name);
            };
            if (!space) {
                raise(ProblemKind::AttributesNotSeparated);
            }
            while (q < n_ && Is(s_[q], kSpace)) {
                ++q;
            }
            if (q >= n_ || s_[q] != '=') {
                raise(ProblemKind::AttributeWithoutValue);
                end = Recover(q, &empty);
                break;
            }
            ++q;
            while (q < n_ && Is(s_[q], kSpace)) {
                ++q;
            }
            if (q >= n_ || (s_[q] != '"' && s_[q] != '\'')) {
                raise(ProblemKind::AttributeWithoutQuotes);
                end = Recover(q, &empty);
                break;
            }
            const unsigned char quote = s_[q++];
            bool closed = false;
            while (q < n_) {
                const unsigned char v = s_[q];
                if (v == quote) {
                    closed = true;
                    ++q;
                    break;
                }
                if (v == '<') {
                    break;
                }
                if (v == '&') {
                    q = Reference(q);
                    continue;
                }
                if (Is(v, kIllegal)) {
                    NoteIllegal(q);
                }
                ++q;
            }
            if (!closed) {
                raise(q >= n_ ? ProblemKind::UnclosedTag : ProblemKind::LessThanInAttribute);
                end = q;
                break;
            }
            if (IsRepeated(attribute)) {
                raise(ProblemKind::DuplicateAttribute);
            }
        }
        p_ = end;
        OpenElement(name, begin, end, empty, block);
    }

    bool IsRepeated(std::string_view attribute) {
        if (attributes_.size() < 16) {
            const bool repeated =
                std::find(attributes_.begin(), attributes_.end(), attribute) != attributes_.end();
            attributes_.push_back(attribute);
            if (attributes_.size() == 16) {
                manyAttributes_.clear();
                manyAttributes_.insert(attributes_.begin(), attributes_.end());
            }
            return repeated;
        }
        attributes_.push_back(attribute);
        return !manyAttributes_.insert(attribute).second;
    }

    void OpenElement(std::string_view name, std::size_t begin, std::size_t end, bool empty,
                     std::size_t block) {
        const std::size_t depth = stack_.size();
        Open open;
        open.name = name;
        open.begin = begin;
        open.block = block;
        if (block != kNoBlock) {
            blocks[block].depth = depth;
            if (depth == 0) {
                if (!rootSeen_) {
                    rootSeen_ = true;
                    rootName_ = name;
                    Raise(ProblemKind::BlockIsRoot, begin, block);
                } else {
                    RawProblem& problem = Raise(ProblemKind::BlockAfterRoot, begin, block);
                    problem.related = rootEndTag_;
                    problem.other = std::string(rootName_);
                }
            } else if (stack_.back().block != kNoBlock) {
                // Inside another block: whether it is nested there or the other
                // block lacks its end shows when that block ends.
                BlockNotes& outer = notes_[stack_.back().block];
                outer.nested.push_back(block);
                if (outer.firstNested == npos) {
                    outer.firstNested = begin;
                }
            } else if (depth != 1) {
                Raise(ProblemKind::BlockNotInRoot, begin, block).other =
                    std::string(stack_.back().name);
            }
            if (depth <= 1) {
                open.part = AddPart(PartKind::Block, begin, end, depth, {}, block);
            }
        } else if (depth == 0) {
            if (!rootSeen_) {
                rootSeen_ = true;
                rootName_ = name;
                if (name != kRootName) {
                    Raise(ProblemKind::WrongRoot, begin).what = std::string(name);
                }
            } else {
                RawProblem& problem = Raise(ProblemKind::SecondRoot, begin);
                problem.what = std::string(name);
                problem.related = rootEndTag_;
                problem.other = std::string(rootName_);
            }
            AddPart(PartKind::RootStart, begin, end, 0, name);
        } else {
            const Open& parent = stack_.back();
            if (parent.block != kNoBlock) {
                open.field = EntryChild(name, begin, parent.block);
            } else if (depth == 1) {
                if (EqualsNoCase(name, kBlockName)) {
                    Raise(ProblemKind::MiscasedBlock, begin).what = std::string(name);
                } else if (name == "Filename") {
                    open.field = Field::Filename;
                }
            }
            if (depth == 1) {
                open.part = AddPart(PartKind::Element, begin, end, 1, name);
            }
        }
        if (open.field != Field::None) {
            if (collecting_) {
                FinishField(collectDepth_ - 1);
            }
            collecting_ = true;
            collectDepth_ = depth + 1;
            collected_.clear();
        }
        stack_.push_back(open);
        if (tracking_) {
            ++openNames_[name];
        }
        if (empty) {
            Pop(begin, end, BlockEnd::EndTag, {}, true);
        }
    }

    // An element directly inside a block: what the simulator reads there.
    Field EntryChild(std::string_view name, std::size_t begin, std::size_t block) {
        BlockNotes& notes = notes_[block];
        if (name == "Name") {
            if (notes.nameSeen) {
                return Field::None;
            }
            notes.nameSeen = true;
            return Field::Name;
        }
        if (name == "Path") {
            notes.pathSeen = true;
            return Field::Path;
        }
        if (name == "Disabled") {
            return Field::Disabled;
        }
        if (name == "ManualLoad") {
            return Field::ManualLoad;
        }
        if (name == "DllStartName" || name == "DllStopName") {
            return Field::None;
        }
        const bool exeOnly = name == "CommandLine" || name == "NewConsole";
        if (exeOnly && kind_ == LaunchFileKind::ExeXml) {
            return Field::None;
        }
        if (exeOnly && kind_ == LaunchFileKind::Auto) {
            deferred_.emplace_back();
            RawProblem& problem = deferred_.back();
            problem.kind = ProblemKind::UnknownElement;
            problem.offset = begin;
            problem.block = block;
            problem.what = std::string(name);
            problem.exeOnly = true;
            return Field::None;
        }
        RawProblem& problem = Raise(ProblemKind::UnknownElement, begin, block);
        problem.what = std::string(name);
        for (const std::string_view known :
             {"Name", "Disabled", "ManualLoad", "Path", "DllStartName", "DllStopName",
              "CommandLine", "NewConsole"}) {
            if (EqualsNoCase(name, known)) {
                problem.other = std::string(known);
            }
        }
        return Field::None;
    }

    // Ends the collecting of stack_[index]'s text; an entry element belongs
    // to the block just below it.
    void FinishField(std::size_t index) {
        Open& open = stack_[index];
        const std::string_view value = TrimSpaces(collected_);
        const std::size_t block = index > 0 ? stack_[index - 1].block : kNoBlock;
        switch (open.field) {
            case Field::Name:
                if (block != kNoBlock && !blocks[block].name) {
                    blocks[block].name = std::string(value);
                    if (!value.empty()) {
                        const std::size_t first = names_.FirstOrAdd(blocks, block);
                        if (first != block) {
                            RawProblem& problem =
                                Raise(ProblemKind::DuplicateName, open.begin, block);
                            problem.relatedBlock = first;
                        }
                    }
                }
                break;
            case Field::Path:
                if (block != kNoBlock && !value.empty()) {
                    blocks[block].hasPath = true;
                }
                break;
            case Field::Disabled:
            case Field::ManualLoad:
                if (!EqualsNoCase(value, "True") && !EqualsNoCase(value, "False")) {
                    RawProblem& problem = Raise(ProblemKind::BadSwitchValue, open.begin, block);
                    problem.what = open.field == Field::Disabled ? "Disabled" : "ManualLoad";
                    problem.other = std::string(value);
                }
                break;
            case Field::Filename:
                if (EqualsNoCase(value, "exe.xml")) {
                    exeByFilename = true;
                }
                break;
            case Field::None:
                break;
        }
        open.field = Field::None;
        collecting_ = false;
        collected_.clear();
    }

    bool IsOpen(std::string_view name) {
        if (!tracking_) {
            // Built at the first end tag that does not close the innermost
            // element, then kept up to date: a file without such faults
            // never pays for it.
            tracking_ = true;
            for (const Open& open : stack_) {
                ++openNames_[open.name];
            }
        }
        const auto found = openNames_.find(name);
        return found != openNames_.end() && found->second != 0;
    }

    void CloseElement(std::string_view name, std::size_t begin, std::size_t end) {
        if (stack_.empty()) {
            RawProblem& problem = Raise(ProblemKind::StrayEndTag, begin);
            problem.what = std::string(name);
            problem.related = rootEndTag_;
            AddPart(PartKind::EndTag, begin, end, 0, name);
            return;
        }
        if (stack_.back().name == name) {
            Pop(begin, end, BlockEnd::EndTag, name);
            return;
        }
        if (!IsOpen(name)) {
            Raise(ProblemKind::StrayEndTag, begin).what = std::string(name);
            if (stack_.size() <= 1) {
                AddPart(PartKind::EndTag, begin, end, stack_.size(), name);
            }
            return;
        }
        while (stack_.back().name != name) {
            Pop(begin, begin, BlockEnd::EnclosingEndTag, name);
        }
        Pop(begin, end, BlockEnd::EndTag, name);
    }

    // Ends the innermost element: by its end tag (tagBegin to end), or
    // because something else came first.
    void Pop(std::size_t tagBegin, std::size_t end, BlockEnd how, std::string_view closer,
             bool selfClosed = false) {
        const Open open = stack_.back();
        if (open.field != Field::None) {
            FinishField(stack_.size() - 1);
        }
        stack_.pop_back();
        if (tracking_) {
            const auto found = openNames_.find(open.name);
            if (found != openNames_.end() && --found->second == 0) {
                openNames_.erase(found);
            }
        }
        if (open.block != kNoBlock) {
            FinishBlock(open.block, tagBegin, end, how, closer);
        } else if (how != BlockEnd::EndTag) {
            RawProblem& problem =
                Raise(ProblemKind::Unclosed, how == BlockEnd::EndOfFile ? n_ : tagBegin);
            problem.what = std::string(open.name);
            problem.related = open.begin;
            problem.ending = how;
            problem.other = std::string(closer);
        }
        if (open.part != npos) {
            outline[open.part].end = open.block != kNoBlock
                                         ? blocks[open.block].end
                                         : (how == BlockEnd::EndTag ? end : tagBegin);
        }
        if (stack_.empty()) {
            if (rootEndTag_ == npos) {
                rootEndTag_ = tagBegin;
            }
            if (open.block == kNoBlock && how == BlockEnd::EndTag && !selfClosed) {
                AddPart(PartKind::RootEnd, tagBegin, end, 0, open.name);
            }
        }
    }

    void FinishBlock(std::size_t index, std::size_t tagBegin, std::size_t end, BlockEnd how,
                     std::string_view closer) {
        openBlocks_.pop_back();
        AddonBlock& block = blocks[index];
        BlockNotes& notes = notes_[index];
        if (how == BlockEnd::EndTag) {
            block.end = end;
            block.endedBy = BlockEnd::EndTag;
            for (const std::size_t inner : notes.nested) {
                Raise(ProblemKind::BlockNotInRoot, blocks[inner].begin, inner).relatedBlock = index;
            }
            if (!notes.nameSeen || (block.name && block.name->empty())) {
                Raise(notes.nameSeen ? ProblemKind::EmptyName : ProblemKind::MissingName,
                      block.begin, index);
            }
            if (!block.hasPath) {
                Raise(notes.pathSeen ? ProblemKind::EmptyPath : ProblemKind::MissingPath,
                      block.begin, index);
            }
            return;
        }
        std::size_t at = how == BlockEnd::EndOfFile ? n_ : tagBegin;
        if (notes.firstNested != npos) {
            // The blocks that began inside it are its neighbours: it ends
            // where the first of them begins.
            at = notes.firstNested;
            how = BlockEnd::NextBlock;
            block.end = notes.firstNested;
        } else {
            block.end = how == BlockEnd::EndOfFile ? n_ : tagBegin;
        }
        block.endedBy = how;
        RawProblem& problem = Raise(ProblemKind::Unclosed, at, index);
        problem.what = std::string(kBlockName);
        problem.related = block.begin;
        problem.ending = how;
        problem.other = std::string(closer);
    }

    std::string_view t_;
    const unsigned char* s_;
    std::size_t n_;
    LaunchFileKind kind_;
    std::size_t p_ = 0;
    std::vector<Open> stack_;
    std::vector<std::size_t> openBlocks_;
    std::vector<BlockNotes> notes_;
    bool rootSeen_ = false;
    std::string_view rootName_;
    std::size_t rootEndTag_ = npos;
    bool tracking_ = false;
    std::unordered_map<std::string_view, std::size_t> openNames_;
    std::vector<std::string_view> attributes_;
    std::unordered_set<std::string_view> manyAttributes_;
    bool collecting_ = false;
    std::size_t collectDepth_ = 0;
    std::string collected_;
    BlockNames names_;
    RawProblem spare_;

public:
    std::vector<RawProblem> deferred_;
};

// ---------------------------------------------------------------------------
// After reading: encodings, line ends, positions and sentences.

struct Utf8Scan {
    std::size_t firstMultiByte = npos;
    std::size_t firstInvalid = npos;
};

Utf8Scan ScanUtf8(std::string_view text) {
    Utf8Scan scan;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t value = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            value = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            value = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            value = c & 0x07u;
        }
        bool valid = length != 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (s[i + k] & 0xC0) == 0x80;
            value = (value << 6) | (s[i + k] & 0x3Fu);
        }
        if (valid) {
            valid = !(length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) &&
                    !(length == 4 && (value < 0x10000 || value > 0x10FFFF));
        }
        if (!valid) {
            scan.firstInvalid = i;
            return scan;
        }
        if (scan.firstMultiByte == npos) {
            scan.firstMultiByte = i;
        }
        i += length;
    }
    return scan;
}

struct LineEnds {
    std::size_t lfOnly = 0;
    std::size_t crOnly = 0;
    std::size_t firstLf = npos;
    std::size_t firstCr = npos;
};

LineEnds ScanLineEnds(std::string_view text) {
    LineEnds ends;
    const char* s = text.data();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const void* hit = std::memchr(s + i, '\n', n - i);
        if (hit == nullptr) {
            break;
        }
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - s);
        if (at == 0 || s[at - 1] != '\r') {
            if (ends.lfOnly++ == 0) {
                ends.firstLf = at;
            }
        }
        i = at + 1;
    }
    for (std::size_t i = 0; i < n;) {
        const void* hit = std::memchr(s + i, '\r', n - i);
        if (hit == nullptr) {
            break;
        }
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - s);
        if (at + 1 >= n || s[at + 1] != '\n') {
            if (ends.crOnly++ == 0) {
                ends.firstCr = at;
            }
        }
        i = at + 1;
    }
    return ends;
}

// An offset of the text read whose line and column are wanted.
struct Wanted {
    std::size_t offset;
    std::size_t* line;
    std::size_t* column;
    bool operator<(const Wanted& other) const { return offset < other.offset; }
};

// Fills in lines and columns (of the text read) in one pass; wanted is sorted.
void FindLines(std::string_view text, bool loneCr, const std::vector<Wanted>& wanted) {
    const char* s = text.data();
    const std::size_t n = text.size();
    std::size_t line = 1;
    std::size_t lineStart = 0;
    std::size_t at = 0;
    for (const Wanted& w : wanted) {
        const std::size_t to = std::min(w.offset, n);
        if (!loneCr) {
            while (at < to) {
                const void* hit = std::memchr(s + at, '\n', to - at);
                if (hit == nullptr) {
                    at = to;
                    break;
                }
                at = static_cast<std::size_t>(static_cast<const char*>(hit) - s) + 1;
                ++line;
                lineStart = at;
            }
        } else {
            for (; at < to; ++at) {
                if (s[at] == '\n' || (s[at] == '\r' && (at + 1 >= n || s[at + 1] != '\n'))) {
                    ++line;
                    lineStart = at + 1;
                }
            }
        }
        *w.line = line;
        if (w.column != nullptr) {
            *w.column = w.offset - lineStart + 1;
        }
    }
}

std::string Quoted(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, 60)) {
        shown += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    if (text.size() > 60) {
        shown += "...";
    }
    return "\"" + shown + "\"";
}

std::string Number(std::size_t n) {
    return std::to_string(n);
}

class Sentences {
public:
    Sentences(const std::vector<AddonBlock>& blocks, bool exe) : blocks_(blocks), exe_(exe) {}

    std::string BlockWords(std::size_t block) const {
        if (block < blocks_.size() && blocks_[block].name && !blocks_[block].name->empty()) {
            return "the block " + Quoted(*blocks_[block].name);
        }
        return "the block";
    }

    std::string For(const RawProblem& p) const {
        const std::string file = exe_ ? "exe.xml" : "dll.xml";
        const std::string root = "<" + std::string(kRootName) + ">";
        switch (p.kind) {
            case ProblemKind::NotText: {
                std::string text = "a byte that is not text (code " + p.what + ") stands here";
                if (p.count > 1) {
                    text += ", and " + Number(p.count - 1) + " more like it follow";
                }
                return text;
            }
            case ProblemKind::TruncatedCharacter:
                return "the file ends in the middle of a UTF-16 character";
            case ProblemKind::EmptyFile:
                return "the file is empty";
            case ProblemKind::NoRoot:
                return "the file holds no element: it needs " + root + " with the blocks inside it";
            case ProblemKind::TextBeforeRoot:
                return "text before the root element: only the header, comments and spaces may "
                       "stand before " +
                       root;
            case ProblemKind::TextAfterRoot:
                return "text after </" + p.other + "> on line " + Number(p.relatedLine) +
                       ": only comments and spaces may follow the root element's end";
            case ProblemKind::BlockAfterRoot:
                return BlockWords(p.block) + " stands after </" + p.other + "> on line " +
                       Number(p.relatedLine) + ", outside the root element";
            case ProblemKind::SecondRoot:
                return "a second root element <" + p.what + "> begins here, after </" + p.other +
                       "> on line " + Number(p.relatedLine) + "; the file may have only one";
            case ProblemKind::Unclosed: {
                std::string text;
                if (p.what == kBlockName && p.block != kNoBlock) {
                    text = BlockWords(p.block);
                } else {
                    text = "the element <" + p.what + ">";
                }
                text += " that begins on line " + Number(p.relatedLine) + " has no </" + p.what +
                        "> before ";
                switch (p.ending) {
                    case BlockEnd::NextBlock:
                        return text + "the next <Launch.Addon>";
                    case BlockEnd::EnclosingEndTag:
                        return text + "</" + p.other + ">";
                    default:
                        return text + "the end of the file";
                }
            }
            case ProblemKind::StrayEndTag:
                if (p.related != npos) {
                    return "</" + p.what +
                           "> closes no open element: the root element already ended on line " +
                           Number(p.relatedLine);
                }
                return "</" + p.what + "> closes no open element";
            case ProblemKind::BareLessThan:
                return "a \"<\" that begins no tag: write it as &lt;";
            case ProblemKind::BareAmpersand:
                return "a \"&\" that begins no entity: write it as &amp;";
            case ProblemKind::UnknownEntity:
                return "the entity &" + p.what +
                       "; is unknown: XML knows only &amp; &lt; &gt; &quot; and &apos;";
            case ProblemKind::BadCharacterReference:
                if (p.count == 1) {
                    return "the character reference " + p.what +
                           " names a character that XML does not allow";
                }
                return "the character reference " + Quoted(p.what) +
                       " is not written correctly: it needs digits and a \";\", like &#233;";
            case ProblemKind::UnclosedComment:
                return "the comment that begins here has no --> to end it";
            case ProblemKind::DoubleHyphenInComment:
                return "a comment may not hold \"--\" before its end -->";
            case ProblemKind::UnclosedCdata:
                return "the CDATA section that begins here has no ]]> to end it";
            case ProblemKind::CdataOutsideRoot:
                return "a CDATA section outside the root element";
            case ProblemKind::CdataEndInText:
                return "\"]]>\" in text: write it as ]]&gt;";
            case ProblemKind::UnclosedInstruction:
                return "the instruction <?" + p.what + " that begins here has no ?> to end it";
            case ProblemKind::BadInstruction:
                return "\"<?\" must be followed by a name, and the instruction must end with "
                       "\"?>\"";
            case ProblemKind::ReservedInstruction:
                return "the name " + Quoted(p.what) +
                       " is reserved and may not begin an instruction";
            case ProblemKind::MisplacedDeclaration:
                return "the header <?xml ...?> may stand only at the very beginning of the file";
            case ProblemKind::BadDeclaration:
                return "the header <?xml ...?> is not written correctly here; it should read "
                       "like <?xml version=\"1.0\" encoding=\"windows-1252\"?>";
            case ProblemKind::UnclosedTag:
                return "the tag <" + p.what + " has no \">\" to end it";
            case ProblemKind::MalformedTag:
                return "the tag <" + p.what + "> is not written correctly here";
            case ProblemKind::BadEndTag:
                return "\"</\" must be followed by the name of the element it closes";
            case ProblemKind::AttributeWithoutValue:
                return "the attribute " + p.what + " in <" + p.other + "> has no \"=\" and value";
            case ProblemKind::AttributeWithoutQuotes:
                return "the value of the attribute " + p.what + " in <" + p.other +
                       "> has no quotes";
            case ProblemKind::AttributesNotSeparated:
                return "the attribute " + p.what + " in <" + p.other + "> needs a space before it";
            case ProblemKind::LessThanInAttribute:
                return "the value of the attribute " + p.what + " in <" + p.other +
                       "> holds a \"<\" or lacks its closing quote";
            case ProblemKind::DuplicateAttribute:
                return "the attribute " + p.what + " is given twice in <" + p.other + ">";
            case ProblemKind::BadMarkup:
                return "\"<!\" begins no comment or CDATA section here";
            case ProblemKind::Doctype:
                return "a document type declaration <!DOCTYPE ...>: the simulator's files never "
                       "have one, so Tavlo refuses it";
            case ProblemKind::WrongRoot:
                return "the root element is <" + p.what + ">, but it must be " + root;
            case ProblemKind::BlockIsRoot:
                return BlockWords(p.block) + " is not inside " + root +
                       ": the root element must be " + root + ", with the blocks inside it";
            case ProblemKind::BlockNotInRoot:
                if (p.relatedBlock != kNoBlock) {
                    return BlockWords(p.block) + " stands inside " + BlockWords(p.relatedBlock) +
                           " that begins on line " + Number(blocks_[p.relatedBlock].line) +
                           "; blocks belong directly inside " + root;
                }
                return BlockWords(p.block) + " stands inside <" + p.other +
                       ">; blocks belong directly inside " + root;
            case ProblemKind::MissingName:
                return "the block that begins here has no <Name>";
            case ProblemKind::EmptyName:
                return "the block that begins here has an empty <Name>";
            case ProblemKind::MissingPath:
                return BlockWords(p.block) + " has no <Path>";
            case ProblemKind::EmptyPath:
                return BlockWords(p.block) + " has an empty <Path>";
            case ProblemKind::ByteOrderMark:
                return "the file begins with a byte-order mark (the bytes EF BB BF), which the "
                       "simulator's own files do not have";
            case ProblemKind::Utf16:
                return "the file is saved as UTF-16; the simulator's own files are saved as "
                       "windows-1252";
            case ProblemKind::Utf8UnderSingleByteHeader:
                return "the header says encoding=\"" + p.what +
                       "\", but the file is saved as UTF-8, so the simulator reads the letters "
                       "beyond ASCII wrongly, the first of them here";
            case ProblemKind::NotUtf8:
                return (p.what.empty() ? std::string("the header names no encoding, so the file "
                                                     "counts as UTF-8")
                                       : "the header says encoding=\"" + p.what + "\"") +
                       ", but this byte is not UTF-8; write encoding=\"windows-1252\" in the "
                       "header";
            case ProblemKind::BadSwitchValue:
                return "<" + p.what + "> holds " + Quoted(p.other) +
                       ", but the simulator understands only True or False";
            case ProblemKind::DuplicateName: {
                const AddonBlock& first = blocks_[p.relatedBlock];
                const std::string& name = *blocks_[p.block].name;
                if (first.name && *first.name != name) {
                    return "the name " + Quoted(name) +
                           " is used twice: the block that begins "
                           "on line " +
                           Number(first.line) + " is named " + Quoted(*first.name) +
                           ", the same but for letter case";
                }
                return "the name " + Quoted(name) +
                       " is used twice: the block that begins on line " + Number(first.line) +
                       " has it too";
            }
            case ProblemKind::UnknownElement:
                if (!p.other.empty()) {
                    return "the simulator does not know the element <" + p.what + "> in " +
                           BlockWords(p.block) + "; element names are case-sensitive, so write <" +
                           p.other + ">";
                }
                return "the simulator does not know the element <" + p.what + "> in " +
                       BlockWords(p.block) + " and ignores it";
            case ProblemKind::MiscasedBlock:
                return "the simulator does not know <" + p.what +
                       ">; element names are case-sensitive, so write <Launch.Addon>";
            case ProblemKind::LfLineEnds:
            case ProblemKind::CrLineEnds: {
                const std::string end = p.kind == ProblemKind::LfLineEnds ? "LF" : "CR";
                return (p.count > 1 ? "this line and " + Number(p.count - 1) + " more end"
                                    : std::string("this line ends")) +
                       " with " + end + " alone; the simulator's files end their lines with CR LF";
            }
            case ProblemKind::MoreProblems:
                return "the check lists only the first " + Number(kMaxListedProblems) +
                       " problems of this " + file + "; " + Number(p.count) + " more were found";
        }
        return {};
    }

private:
    const std::vector<AddonBlock>& blocks_;
    bool exe_;
};

// UTF-16 read as one character per byte: the characters of ISO-8859-1 stay
// themselves, every other character becomes a letter (0xC0) and the code
// units that are no character become a control byte, which the reader
// refuses.
std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        const unsigned unit = bigEndian ? (a << 8u) | b : (b << 8u) | a;
        if (unit < 0x100) {
            text += static_cast<char>(unit);
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i + 2]);
            const auto d = static_cast<unsigned char>(bytes[i + 3]);
            const unsigned low = bigEndian ? (c << 8u) | d : (d << 8u) | c;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                text += static_cast<char>(0xC0);  // the pair is one character ...
                text += static_cast<char>(0xC0);  // ... of two units
                i += 2;
            } else {
                text += '\x01';
            }
        } else if ((unit >= 0xD800 && unit <= 0xDFFF) || unit == 0xFFFE || unit == 0xFFFF) {
            text += '\x01';
        } else {
            text += static_cast<char>(0xC0);
        }
    }
    return text;
}

}  // namespace

std::string_view SeverityName(Severity severity) {
    switch (severity) {
        case Severity::Error:
            return "error";
        case Severity::Warning:
            return "warning";
        case Severity::Note:
            return "note";
    }
    return "error";
}

bool BreaksWellFormedness(ProblemKind kind) {
    return static_cast<int>(kind) < static_cast<int>(ProblemKind::Doctype);
}

std::string FormatProblem(const Problem& problem) {
    return "line " + std::to_string(problem.line) + ": " + problem.sentence;
}

TextForm TextFormOf(std::string_view bytes) {
    TextForm form;
    const std::string_view start = bytes.substr(0, 3);
    if (start == "\xEF\xBB\xBF") {
        form.markSize = 3;
    } else if (start.substr(0, 2) == "\xFF\xFE" || start.substr(0, 2) == "\xFE\xFF") {
        form.utf16 = true;
        form.bigEndian = start[0] == '\xFE';
        form.markSize = 2;
    } else if (start.substr(0, 2) == std::string_view("<\0", 2) ||
               start.substr(0, 2) == std::string_view("\0<", 2)) {
        form.utf16 = true;
        form.bigEndian = start[0] == '\0';
    }
    return form;
}

LaunchFileKind LaunchFileKindOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == npos ? path : path.substr(slash + 1);
    if (EqualsNoCase(name, "exe.xml") || EqualsNoCase(name, "exe.xml.orig")) {
        return LaunchFileKind::ExeXml;
    }
    return LaunchFileKind::Auto;
}

CheckResult CheckDllXml(std::string_view bytes, LaunchFileKind kind) {
    // What the reader reads: the bytes, less a byte-order mark, or the
    // characters of a UTF-16 file. Offset i of it is byte base + scale * i.
    const TextForm textForm = TextFormOf(bytes);
    const std::size_t base = textForm.markSize;
    const std::size_t scale = textForm.utf16 ? 2 : 1;
    std::string utf16Text;
    std::string_view text = bytes.substr(base);
    std::optional<ProblemKind> form;
    if (textForm.utf16) {
        form = ProblemKind::Utf16;
        utf16Text = FromUtf16(text, textForm.bigEndian);
        text = utf16Text;
    } else if (base != 0) {
        form = ProblemKind::ByteOrderMark;
    }

    Reader reader(text, kind);
    if (form) {
        reader.Raise(*form, 0);
    }
    if (form == ProblemKind::Utf16 && (bytes.size() - base) % 2 != 0) {
        reader.Raise(ProblemKind::TruncatedCharacter, text.size());
    }
    reader.Run();

    CheckResult result;
    result.checkedAs = kind != LaunchFileKind::Auto ? kind
                       : reader.exeByFilename       ? LaunchFileKind::ExeXml
                                                    : LaunchFileKind::DllXml;
    if (result.checkedAs == LaunchFileKind::DllXml) {
        for (RawProblem& problem : reader.deferred_) {
            ++reader.counts[static_cast<int>(Severity::Warning)];
            if (reader.problems.size() < kMaxListedProblems) {
                reader.problems.push_back(std::move(problem));
            }
        }
    }
    if (reader.notTextProblem != npos) {
        reader.problems[reader.notTextProblem].count = reader.notTextCount;
    }

    if (form != ProblemKind::Utf16) {
        const std::optional<std::string>& encoding = reader.declaredEncoding;
        const bool singleByte = encoding && (EqualsNoCase(*encoding, "windows-1252") ||
                                             EqualsNoCase(*encoding, "ISO-8859-1"));
        const bool utf8 = !encoding || EqualsNoCase(*encoding, "UTF-8");
        if (singleByte || utf8) {
            const Utf8Scan scan = ScanUtf8(text);
            if (singleByte && scan.firstInvalid == npos && scan.firstMultiByte != npos) {
                reader.Raise(ProblemKind::Utf8UnderSingleByteHeader, scan.firstMultiByte).what =
                    *encoding;
            }
            if (utf8 && scan.firstInvalid != npos) {
                reader.Raise(ProblemKind::NotUtf8, scan.firstInvalid).what = encoding.value_or("");
            }
        }
    }
    const LineEnds ends = ScanLineEnds(text);
    if (ends.lfOnly != 0) {
        reader.Raise(ProblemKind::LfLineEnds, ends.firstLf).count = ends.lfOnly;
    }
    if (ends.crOnly != 0) {
        reader.Raise(ProblemKind::CrLineEnds, ends.firstCr).count = ends.crOnly;
    }

    // Lines and columns of everything at once.
    std::vector<Wanted> ofBlocks;
    ofBlocks.reserve(reader.blocks.size() * 2);
    for (std::size_t i = 0; i < reader.blocks.size(); ++i) {
        AddonBlock& block = reader.blocks[i];
        ofBlocks.push_back({block.begin, &block.line, nullptr});
        std::size_t last = block.end > block.begin ? block.end - 1 : block.begin;
        if (!block.closed()) {
            while (last > block.begin && Is(static_cast<unsigned char>(text[last]), kSpace)) {
                --last;
            }
        }
        ofBlocks.push_back({last, &block.endLine, nullptr});
    }
    if (!std::is_sorted(ofBlocks.begin(), ofBlocks.end())) {
        std::sort(ofBlocks.begin(), ofBlocks.end());
    }
    std::vector<Wanted> ofProblems;
    ofProblems.reserve(reader.problems.size() * 2 + 1);
    for (RawProblem& problem : reader.problems) {
        ofProblems.push_back({problem.offset, &problem.line, &problem.column});
        if (problem.related != npos) {
            ofProblems.push_back({problem.related, &problem.relatedLine, nullptr});
        }
    }
    std::sort(ofProblems.begin(), ofProblems.end());
    std::size_t endLine = 1;
    std::size_t endColumn = 1;
    ofProblems.push_back({text.size(), &endLine, &endColumn});
    std::vector<Wanted> wanted(ofBlocks.size() + ofProblems.size());
    std::merge(ofBlocks.begin(), ofBlocks.end(), ofProblems.begin(), ofProblems.end(),
               wanted.begin());
    FindLines(text, ends.crOnly != 0, wanted);

    const auto byteOf = [base, scale](std::size_t offset) { return base + scale * offset; };
    std::stable_sort(reader.problems.begin(), reader.problems.end(),
                     [](const RawProblem& a, const RawProblem& b) { return a.offset < b.offset; });
    const Sentences sentences(reader.blocks, result.checkedAs == LaunchFileKind::ExeXml);
    result.problems.reserve(reader.problems.size() + 1);
    for (const RawProblem& raw : reader.problems) {
        Problem& problem = result.problems.emplace_back();
        problem.kind = raw.kind;
        problem.severity = SeverityOf(raw.kind);
        problem.offset = byteOf(raw.offset);
        problem.line = raw.line;
        // Columns count the file's bytes: two to a UTF-16 character, and the
        // byte-order mark on the first line, of which the file's own form
        // speaks.
        const std::size_t lineStart = raw.offset - (raw.column - 1);
        problem.column = byteOf(raw.offset) - (raw.line == 1 ? 0 : byteOf(lineStart)) + 1;
        if (raw.kind == ProblemKind::ByteOrderMark || raw.kind == ProblemKind::Utf16) {
            problem.offset = 0;
            problem.column = 1;
        }
        problem.block = raw.block;
        problem.sentence = sentences.For(raw);
    }
    result.wellFormed = reader.wellFormed;
    result.errors = reader.counts[static_cast<int>(Severity::Error)];
    result.warnings = reader.counts[static_cast<int>(Severity::Warning)];
    result.notes = reader.counts[static_cast<int>(Severity::Note)];
    const std::size_t found = result.errors + result.warnings + result.notes;
    if (found > result.problems.size()) {
        Problem& more = result.problems.emplace_back();
        more.kind = ProblemKind::MoreProblems;
        more.severity = Severity::Note;
        more.offset = byteOf(text.size());
        RawProblem raw;
        raw.kind = ProblemKind::MoreProblems;
        raw.count = found - (result.problems.size() - 1);
        more.sentence = sentences.For(raw);
        more.line = endLine;
        more.column =
            byteOf(text.size()) - (endLine == 1 ? 0 : byteOf(text.size() - (endColumn - 1))) + 1;
    }

    result.blocks = std::move(reader.blocks);
    result.outline = std::move(reader.outline);
    if (base != 0 || scale != 1) {
        for (AddonBlock& block : result.blocks) {
            block.begin = byteOf(block.begin);
            block.end = byteOf(block.end);
            for (std::size_t& at : block.bareAmpersands) {
                at = byteOf(at);
            }
        }
        for (DocumentPart& part : result.outline) {
            part.begin = byteOf(part.begin);
            part.end = byteOf(part.end);
        }
    }
    return result;
}

std::size_t BlockAt(const CheckResult& result, std::size_t offset) {
    const auto found =
        std::lower_bound(result.blocks.begin(), result.blocks.end(), offset,
                         [](const AddonBlock& block, std::size_t at) { return block.begin < at; });
    if (found == result.blocks.end() || found->begin != offset) {
        return kNoBlock;
    }
    return static_cast<std::size_t>(found - result.blocks.begin());
}

std::optional<Problem> MainErrorOfBlock(const CheckResult& result, std::size_t block) {
    const Problem* best = nullptr;
    int bestRank = 0;
    for (const Problem& problem : result.problems) {
        if (problem.block != block || problem.severity != Severity::Error) {
            continue;
        }
        const int rank =
            problem.kind == ProblemKind::Unclosed ? 3
            : problem.kind == ProblemKind::MissingName || problem.kind == ProblemKind::EmptyName
                ? 2
                : 1;
        if (rank > bestRank) {
            best = &problem;
            bestRank = rank;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return *best;
}

std::string BlockErrorWords(std::string_view bytes, std::size_t offset) {
    const CheckResult result = CheckDllXml(bytes);
    const std::size_t block = BlockAt(result, offset);
    if (block == kNoBlock) {
        return {};
    }
    const std::optional<Problem> problem = MainErrorOfBlock(result, block);
    return problem ? FormatProblem(*problem) : std::string();
}

LineIndex::LineIndex(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            starts_.push_back(i + 1);
        }
    }
}

std::size_t LineIndex::LineOf(std::size_t offset) const {
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                                    starts_.begin());
}

std::size_t LineIndex::ColumnOf(std::size_t offset) const {
    return offset - starts_[LineOf(offset) - 1] + 1;
}

std::size_t LineIndex::LineStart(std::size_t line) const {
    if (line == 0) {
        return 0;
    }
    return line <= starts_.size() ? starts_[line - 1] : text_.size();
}

std::string_view LineIndex::LineText(std::size_t line) const {
    if (line == 0 || line > starts_.size()) {
        return {};
    }
    const std::size_t begin = starts_[line - 1];
    std::size_t end = text_.size();
    if (line < starts_.size()) {
        end = starts_[line] - 1;  // its line end: LF, or a lone CR
        if (text_[end] == '\n' && end > begin && text_[end - 1] == '\r') {
            --end;
        }
    }
    return text_.substr(begin, end - begin);
}

}  // namespace tavlo
