#include "core/dll_xml_check.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/case_insensitive_name_set.h"
#include "core/check_sentences.h"
#include "core/line_index.h"
#include "core/program_file_names.h"
#include "core/text_form_scan.h"
#include "core/text_rules.h"
#include "core/xml_characters.h"
#include "core/xml_reader.h"

namespace tavlo {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// ---------------------------------------------------------------------------
// The launch file's rules, on top of the XML reader: the root and the
// blocks, what each block holds, the texts of the elements the simulator
// reads, and every problem raised, counted against the blocks it is about.

enum class Field { None, Name, Path, Disabled, ManualLoad, NewConsole, Filename };

struct Open {
    std::string_view name;
    std::size_t begin = 0;
    std::size_t part = npos;  // its Element or Block part of the outline
    std::size_t block = kNoBlock;
    Field field = Field::None;
    bool faultyTag = false;  // an error was raised in its start tag
};

struct BlockNotes {
    std::size_t firstNested = npos;  // where the first block inside it begins
    std::vector<std::size_t> nested;
    bool nameSeen = false;
    std::size_t nameAt = 0;  // where its first <Name> begins
    bool pathSeen = false;
};

class LaunchFileRules final : public XmlReaderEvents {
public:
    LaunchFileRules(std::string_view text, LaunchFileKind kind)
        : t_(text), kind_(kind), reader_(text, *this) {}

    void Run() { reader_.Run(); }

    const std::optional<std::string>& DeclaredEncoding() const {
        return reader_.DeclaredEncoding();
    }
    std::size_t DeclaredEncodingAt() const { return reader_.DeclaredEncodingAt(); }
    void ReadAs(XmlEncoding encoding, bool byHeader) { reader_.ReadAs(encoding, byHeader); }
    XmlEncoding Encoding() const { return reader_.Encoding(); }

    RawProblem& Raise(ProblemKind kind, std::size_t offset) override {
        return Raise(kind, offset, kNoBlock);
    }

    // Raises a problem. An error about a block's content counts against the
    // block named, or else against every block open here, the ones around
    // the innermost too; an error about where a block stands counts against
    // none. The offsets of the bare "&" in a block are kept with it.
    RawProblem& Raise(ProblemKind kind, std::size_t offset, std::size_t block) {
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
        if (kind == ProblemKind::BareAmpersand) {
            for (const std::size_t open : openBlocks_) {
                blocks[open].bareAmpersands.push_back(offset);
            }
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

    // The errors counted against blocks still open, given to them.
    void SettleOpenBlocks() {
        for (std::size_t i = 0; i < openBlocks_.size(); ++i) {
            blocks[openBlocks_[i]].errors += sharedErrors_ - openBase_[i];
            openBase_[i] = sharedErrors_;
        }
    }

    std::vector<RawProblem> problems;
    std::vector<AddonBlock> blocks;
    std::vector<DocumentPart> outline;
    bool exeByFilename = false;
    bool wellFormed = true;
    std::size_t notTextProblem = npos;  // index into problems
    std::size_t notTextCount = 0;
    std::size_t counts[3] = {0, 0, 0};
    // Raised once the file's kind is settled: for a dll.xml, the elements
    // only exe.xml knows; for an exe.xml, those only dll.xml knows and a
    // <NewConsole> that holds neither True nor False.
    std::vector<RawProblem> deferred;
    std::vector<RawProblem> deferredForExe;

private:
    // An error inside every block open now: counted once here, and given to
    // each block as it closes (SettleOpenBlocks for those that never do), so
    // deep nesting costs no more than a flat file.
    void CountAgainstOpenBlocks() { ++sharedErrors_; }

    void OpenBlock(std::size_t index) {
        openBlocks_.push_back(index);
        openBase_.push_back(sharedErrors_);
    }

    void CloseInnermostBlock() {
        blocks[openBlocks_.back()].errors += sharedErrors_ - openBase_.back();
        openBlocks_.pop_back();
        openBase_.pop_back();
    }

    std::size_t InnermostBlock() const {
        return openBlocks_.empty() ? kNoBlock : openBlocks_.back();
    }

    void NotText(std::size_t offset, unsigned char byte) override {
        if (notTextCount++ == 0) {
            notTextProblem = problems.size();
            RawProblem& problem = Raise(ProblemKind::NotText, offset);
            problem.what = std::to_string(static_cast<int>(byte));
            if (notTextProblem >= problems.size()) {
                notTextProblem = npos;
            }
        } else {
            CountAgainstOpenBlocks();
        }
    }

    void Characters(std::string_view text) override { collected_.append(text); }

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
    void Text(std::size_t begin, std::size_t end, std::size_t depth) override {
        if (!outline.empty()) {
            DocumentPart& last = outline.back();
            if (last.kind == PartKind::Text && last.depth == depth && last.end <= begin &&
                TrimXmlSpaces(t_.substr(last.end, begin - last.end)).empty()) {
                last.end = end;
                return;
            }
        }
        AddPart(PartKind::Text, begin, end, depth);
    }

    void Piece(XmlPiece piece, std::size_t begin, std::size_t end, std::size_t depth,
               std::string_view name) override {
        PartKind kind = PartKind::EndTag;
        switch (piece) {
            case XmlPiece::Header:
                kind = PartKind::Header;
                break;
            case XmlPiece::Doctype:
                kind = PartKind::Doctype;
                break;
            case XmlPiece::Comment:
                kind = PartKind::Comment;
                break;
            case XmlPiece::Instruction:
                kind = PartKind::Instruction;
                break;
            case XmlPiece::EndTag:
                kind = PartKind::EndTag;
                break;
        }
        AddPart(kind, begin, end, depth, name);
    }

    void StartTagBegins(std::string_view name, std::size_t begin) override {
        startedBlock_ = kNoBlock;
        errorsBeforeTag_ = counts[static_cast<int>(Severity::Error)];
        if (name == kLaunchBlockName) {
            // A block that holds another cannot be taken whole without it.
            CountAgainstOpenBlocks();
            // The block is open from its first byte, so faults in its own
            // attributes count against it.
            startedBlock_ = blocks.size();
            AddonBlock& added = blocks.emplace_back();
            added.begin = begin;
            notes_.emplace_back();
            OpenBlock(startedBlock_);
        }
    }

    void ElementOpened(std::string_view name, std::size_t begin, std::size_t end, std::size_t depth,
                       bool firstRoot) override {
        const std::size_t block = startedBlock_;
        startedBlock_ = kNoBlock;
        Open open;
        open.name = name;
        open.begin = begin;
        open.block = block;
        open.faultyTag = counts[static_cast<int>(Severity::Error)] != errorsBeforeTag_;
        if (block != kNoBlock) {
            blocks[block].depth = depth;
            if (depth == 0) {
                if (firstRoot) {
                    Raise(ProblemKind::BlockIsRoot, begin, block);
                } else {
                    RawProblem& problem = Raise(ProblemKind::BlockAfterRoot, begin, block);
                    problem.related = reader_.RootEndTag();
                    problem.other = std::string(reader_.RootName());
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
            if (firstRoot) {
                if (name != kLaunchRootName) {
                    Raise(ProblemKind::WrongRoot, begin).what = std::string(name);
                }
            } else {
                RawProblem& problem = Raise(ProblemKind::SecondRoot, begin);
                problem.what = std::string(name);
                problem.related = reader_.RootEndTag();
                problem.other = std::string(reader_.RootName());
            }
            AddPart(PartKind::RootStart, begin, end, 0, name);
        } else {
            const Open& parent = stack_.back();
            if (parent.block != kNoBlock) {
                open.field = EntryChild(name, begin, parent.block);
            } else if (depth == 1) {
                if (EqualsNoCase(name, kLaunchBlockName)) {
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
            reader_.CollectAt(collectDepth_);
        }
        stack_.push_back(open);
    }

    // An element directly inside a block: what the simulator reads there.
    Field EntryChild(std::string_view name, std::size_t begin, std::size_t block) {
        BlockNotes& notes = notes_[block];
        if (name == "Name") {
            if (notes.nameSeen) {
                Raise(ProblemKind::SecondName, begin, block).related = notes.nameAt;
                return Field::None;
            }
            notes.nameSeen = true;
            notes.nameAt = begin;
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
        // Each kind's own elements, and the other kind's, which the
        // simulator ignores there.
        const bool dllOnly = name == "DllStartName" || name == "DllStopName";
        const bool exeOnly = name == "CommandLine" || name == "NewConsole";
        if (dllOnly || exeOnly) {
            const LaunchFileKind other = dllOnly ? LaunchFileKind::ExeXml : LaunchFileKind::DllXml;
            if (kind_ == other) {
                Raise(ProblemKind::OtherKindsElement, begin, block).what = std::string(name);
            } else if (kind_ == LaunchFileKind::Auto) {
                RawProblem& problem = (dllOnly ? deferredForExe : deferred).emplace_back();
                problem.kind = ProblemKind::OtherKindsElement;
                problem.offset = begin;
                problem.block = block;
                problem.what = std::string(name);
                problem.exeOnly = exeOnly;
            }
            return name == "NewConsole" && kind_ != LaunchFileKind::DllXml ? Field::NewConsole
                                                                           : Field::None;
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
        const std::string_view value = TrimXmlSpaces(collected_);
        const std::size_t block = index > 0 ? stack_[index - 1].block : kNoBlock;
        switch (open.field) {
            case Field::Name:
                if (block != kNoBlock && !blocks[block].name) {
                    blocks[block].name = std::string(value);
                    if (!value.empty()) {
                        const std::size_t first = FirstOfName(value, block);
                        if (first != block) {
                            RawProblem& problem =
                                Raise(ProblemKind::DuplicateName, open.begin, block);
                            problem.relatedBlock = first;
                        }
                    }
                }
                break;
            case Field::Path:
                if (block != kNoBlock && !value.empty() && !blocks[block].hasPath) {
                    blocks[block].hasPath = true;
                    blocks[block].path = std::string(value);
                    blocks[block].pathAt = open.begin;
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
            case Field::NewConsole:
                // exe.xml's: judged only where the file is one.
                if (!EqualsNoCase(value, "True") && !EqualsNoCase(value, "False")) {
                    RawProblem& problem =
                        kind_ == LaunchFileKind::ExeXml
                            ? Raise(ProblemKind::BadSwitchValue, open.begin, block)
                            : deferredForExe.emplace_back();
                    problem.kind = ProblemKind::BadSwitchValue;
                    problem.offset = open.begin;
                    problem.block = block;
                    problem.what = "NewConsole";
                    problem.other = std::string(value);
                }
                break;
            case Field::Filename:
                if (EqualsNoCase(value, kExeXmlName)) {
                    exeByFilename = true;
                }
                break;
            case Field::None:
                break;
        }
        open.field = Field::None;
        collecting_ = false;
        collected_.clear();
        reader_.CollectAt(npos);
    }

    // The first block of the name given to block; block itself when it is
    // the first.
    std::size_t FirstOfName(std::string_view name, std::size_t block) {
        const CaseInsensitiveNameSet::Found found = names_.Insert(name);
        if (found.added) {
            blockOfName_.push_back(block);
            return block;
        }
        return blockOfName_[found.index];
    }

    void ElementClosed(std::string_view name, std::size_t /*begin*/, std::size_t tagBegin,
                       std::size_t end, BlockEnd how, std::string_view closer, bool selfClosed,
                       std::size_t depth) override {
        if (stack_.back().field != Field::None) {
            FinishField(stack_.size() - 1);
        }
        const Open open = stack_.back();
        stack_.pop_back();
        if (open.block != kNoBlock) {
            FinishBlock(open.block, tagBegin, end, how, closer);
        } else if (how != BlockEnd::EndTag) {
            RawProblem& problem =
                Raise(ProblemKind::Unclosed, how == BlockEnd::EndOfFile ? t_.size() : tagBegin);
            problem.what = std::string(name);
            problem.related = open.begin;
            problem.ending = how;
            problem.other = std::string(closer);
            problem.followOn = open.faultyTag;
        }
        if (open.part != npos) {
            outline[open.part].end = open.block != kNoBlock
                                         ? blocks[open.block].end
                                         : (how == BlockEnd::EndTag ? end : tagBegin);
        }
        if (depth == 0 && open.block == kNoBlock && how == BlockEnd::EndTag && !selfClosed) {
            AddPart(PartKind::RootEnd, tagBegin, end, 0, name);
        }
    }

    void FinishBlock(std::size_t index, std::size_t tagBegin, std::size_t end, BlockEnd how,
                     std::string_view closer) {
        CloseInnermostBlock();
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
        std::size_t at = how == BlockEnd::EndOfFile ? t_.size() : tagBegin;
        if (notes.firstNested != npos) {
            // The blocks that began inside it are its neighbours: it ends
            // where the first of them begins.
            at = notes.firstNested;
            how = BlockEnd::NextBlock;
            block.end = notes.firstNested;
        } else {
            block.end = how == BlockEnd::EndOfFile ? t_.size() : tagBegin;
        }
        block.endedBy = how;
        RawProblem& problem = Raise(ProblemKind::Unclosed, at, index);
        problem.what = std::string(kLaunchBlockName);
        problem.related = block.begin;
        problem.ending = how;
        problem.other = std::string(closer);
    }

    std::string_view t_;
    LaunchFileKind kind_;
    XmlReader reader_;
    std::vector<Open> stack_;
    std::vector<std::size_t> openBlocks_;
    std::vector<std::size_t> openBase_;  // sharedErrors_ when each open block opened
    std::size_t sharedErrors_ = 0;
    std::vector<BlockNotes> notes_;
    std::size_t startedBlock_ = kNoBlock;
    std::size_t errorsBeforeTag_ = 0;
    bool collecting_ = false;
    std::size_t collectDepth_ = 0;
    std::string collected_;
    // The blocks by name in any letter case, for finding a name used twice:
    // the first block of each name.
    CaseInsensitiveNameSet names_;
    std::vector<std::size_t> blockOfName_;
    RawProblem spare_;
};

}  // namespace

LaunchFileKind LaunchFileKindOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == npos ? path : path.substr(slash + 1);
    if (EqualsNoCase(name, kExeXmlName) ||
        EqualsNoCase(name, std::string(kExeXmlName) + std::string(kBackupExtension))) {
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

    LaunchFileRules rules(text, kind);
    // The bytes beyond ASCII are read as the header names; without a name, as
    // UTF-8 (XML's rule, and what a UTF-8 byte-order mark says), unless they
    // are no UTF-8: then as windows-1252, the simulator's own encoding, with
    // a warning below.
    Utf8Scan scan;
    if (form == ProblemKind::Utf16) {
        rules.ReadAs(XmlEncoding::Latin1, false);
    } else {
        scan = ScanUtf8(text);
        rules.ReadAs(
            base != 0 || scan.firstInvalid == npos ? XmlEncoding::Utf8 : XmlEncoding::Windows1252,
            true);
    }
    if (form) {
        rules.Raise(*form, 0);
    }
    if (form == ProblemKind::Utf16 && (bytes.size() - base) % 2 != 0) {
        rules.Raise(ProblemKind::TruncatedCharacter, text.size());
    }
    rules.Run();

    CheckResult result;
    result.checkedAs = kind != LaunchFileKind::Auto ? kind
                       : rules.exeByFilename        ? LaunchFileKind::ExeXml
                                                    : LaunchFileKind::DllXml;
    for (RawProblem& problem :
         result.checkedAs == LaunchFileKind::DllXml ? rules.deferred : rules.deferredForExe) {
        ++rules.counts[static_cast<int>(Severity::Warning)];
        if (rules.problems.size() < kMaxListedProblems) {
            rules.problems.push_back(std::move(problem));
        }
    }
    if (rules.notTextProblem != npos) {
        rules.problems[rules.notTextProblem].count = rules.notTextCount;
    }
    // A module of the other kind: the simulator loads DLLs from dll.xml and
    // starts programs from exe.xml.
    const std::string_view wrongExtension =
        result.checkedAs == LaunchFileKind::ExeXml ? ".dll" : ".exe";
    for (std::size_t i = 0; i < rules.blocks.size(); ++i) {
        const AddonBlock& block = rules.blocks[i];
        if (block.hasPath && block.path.size() > wrongExtension.size() &&
            EqualsNoCase(
                std::string_view(block.path).substr(block.path.size() - wrongExtension.size()),
                wrongExtension)) {
            rules.Raise(ProblemKind::WrongModuleKind, block.pathAt, i).what = block.path;
        }
    }

    const std::optional<std::string>& encoding = rules.DeclaredEncoding();
    // What the header names: UTF-16, or how the bytes are read.
    bool namesUtf16 = false;
    std::optional<XmlEncoding> named;
    if (encoding) {
        named = EncodingOfName(*encoding);
        namesUtf16 = !named;
    }
    const auto names = [&named](XmlEncoding reading) {
        return named.has_value() && *named == reading;
    };
    if (form && encoding) {
        // A byte-order mark of another encoding than the header names.
        const bool agrees = form == ProblemKind::Utf16 ? namesUtf16 : names(XmlEncoding::Utf8);
        if (!agrees) {
            rules.problems.front().what = *encoding;
        }
    }
    if (form != ProblemKind::Utf16) {
        if (namesUtf16) {
            rules.Raise(ProblemKind::Utf16Header, rules.DeclaredEncodingAt()).what = *encoding;
        }
        if (rules.Encoding() == XmlEncoding::Utf8) {
            if (scan.firstInvalid != npos) {
                rules.Raise(ProblemKind::NotUtf8, scan.firstInvalid).what = encoding.value_or("");
            }
            if (scan.firstForbidden != npos) {
                const Utf8Character c = DecodeUtf8(
                    reinterpret_cast<const unsigned char*>(text.data()) + scan.firstForbidden,
                    text.size() - scan.firstForbidden);
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.value));
                rules.Raise(ProblemKind::ForbiddenCharacter, scan.firstForbidden).what = code;
            }
        } else if (!encoding && base == 0 && scan.firstInvalid != npos) {
            RawProblem& problem = rules.Raise(ProblemKind::UnnamedNotUtf8, scan.firstInvalid);
            problem.count =
                !rules.outline.empty() && rules.outline.front().kind == PartKind::Header ? 1 : 0;
        } else if (encoding &&
                   (names(XmlEncoding::Windows1252) || EqualsNoCase(*encoding, "ISO-8859-1")) &&
                   scan.firstInvalid == npos && scan.firstMultiByte != npos) {
            rules.Raise(ProblemKind::Utf8UnderSingleByteHeader, scan.firstMultiByte).what =
                *encoding;
        }
    }
    const LineEnds ends = ScanLineEnds(text);
    if (ends.lfOnly != 0) {
        rules.Raise(ProblemKind::LfLineEnds, ends.firstLf).count = ends.lfOnly;
    }
    if (ends.crOnly != 0) {
        rules.Raise(ProblemKind::CrLineEnds, ends.firstCr).count = ends.crOnly;
    }

    rules.SettleOpenBlocks();
    // Lines and columns of everything at once.
    std::vector<WantedPosition> ofBlocks;
    ofBlocks.reserve(rules.blocks.size() * 3);
    for (std::size_t i = 0; i < rules.blocks.size(); ++i) {
        AddonBlock& block = rules.blocks[i];
        ofBlocks.push_back({block.begin, &block.line, nullptr});
        std::size_t last = block.end > block.begin ? block.end - 1 : block.begin;
        if (!block.closed()) {
            while (last > block.begin && IsXmlSpace(static_cast<unsigned char>(text[last]))) {
                --last;
            }
        }
        ofBlocks.push_back({last, &block.endLine, nullptr});
        if (block.hasPath) {
            ofBlocks.push_back({block.pathAt, &block.pathLine, &block.pathColumn});
        }
    }
    if (!std::is_sorted(ofBlocks.begin(), ofBlocks.end())) {
        std::sort(ofBlocks.begin(), ofBlocks.end());
    }
    std::vector<WantedPosition> ofProblems;
    ofProblems.reserve(rules.problems.size() * 2 + 1);
    for (RawProblem& problem : rules.problems) {
        ofProblems.push_back({problem.offset, &problem.line, &problem.column});
        if (problem.related != npos) {
            ofProblems.push_back({problem.related, &problem.relatedLine, nullptr});
        }
    }
    std::sort(ofProblems.begin(), ofProblems.end());
    std::size_t endLine = 1;
    std::size_t endColumn = 1;
    ofProblems.push_back({text.size(), &endLine, &endColumn});
    std::vector<WantedPosition> wanted(ofBlocks.size() + ofProblems.size());
    std::merge(ofBlocks.begin(), ofBlocks.end(), ofProblems.begin(), ofProblems.end(),
               wanted.begin());
    FindLines(text, ends.crOnly != 0, wanted);

    const auto byteOf = [base, scale](std::size_t offset) { return base + scale * offset; };
    std::stable_sort(rules.problems.begin(), rules.problems.end(),
                     [](const RawProblem& a, const RawProblem& b) { return a.offset < b.offset; });
    const CheckSentences sentences(rules.blocks, result.checkedAs == LaunchFileKind::ExeXml);
    result.problems.reserve(rules.problems.size() + 1);
    for (const RawProblem& raw : rules.problems) {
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
        problem.followOn = raw.followOn;
        problem.sentence = sentences.For(raw);
    }
    result.wellFormed = rules.wellFormed;
    result.errors = rules.counts[static_cast<int>(Severity::Error)];
    result.warnings = rules.counts[static_cast<int>(Severity::Warning)];
    result.notes = rules.counts[static_cast<int>(Severity::Note)];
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

    result.blocks = std::move(rules.blocks);
    result.outline = std::move(rules.outline);
    if (base != 0 || scale != 1) {
        for (AddonBlock& block : result.blocks) {
            if (block.hasPath) {
                const std::size_t lineStart = block.pathAt - (block.pathColumn - 1);
                block.pathColumn =
                    byteOf(block.pathAt) - (block.pathLine == 1 ? 0 : byteOf(lineStart)) + 1;
                block.pathAt = byteOf(block.pathAt);
            }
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
        // An element left open because its start tag was faulty (such as
        // "<B" in "A <B</Name>", a bare "<" before a letter) follows from
        // that fault, which comes first.
        const int rank =
            problem.kind == ProblemKind::Unclosed && !problem.followOn ? 3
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

}  // namespace tavlo
