#include "core/check_sentences.h"

#include <string_view>

#include "core/program_file_names.h"

namespace tavlo {

namespace {

constexpr std::size_t npos = std::string_view::npos;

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

// A path whole, as far as the longest path Windows knows.
std::string QuotedPath(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, 260)) {
        shown += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    if (text.size() > 260) {
        shown += "...";
    }
    return "\"" + shown + "\"";
}

std::string Number(std::size_t n) {
    return std::to_string(n);
}

}  // namespace

std::string CheckSentences::BlockWords(std::size_t block) const {
    if (block < blocks_.size() && blocks_[block].name && !blocks_[block].name->empty()) {
        return "the block " + Quoted(*blocks_[block].name);
    }
    return "the block";
}

std::string CheckSentences::For(const RawProblem& p) const {
    const std::string file(exe_ ? kExeXmlName : kDllXmlName);
    const std::string root = "<" + std::string(kLaunchRootName) + ">";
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
            if (p.what == kLaunchBlockName && p.block != kNoBlock) {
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
        case ProblemKind::MismatchedEndTag:
            return "</" + p.what + "> does not match the element <" + p.other +
                   "> open since line " + Number(p.relatedLine) +
                   "; element names are case-sensitive";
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
            if (p.what == "--!>") {
                return "a comment may not hold --: it ends with -->, not --!>";
            }
            return "a comment may not hold --";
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
            return "the name " + Quoted(p.what) + " is reserved and may not begin an instruction";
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
        case ProblemKind::BackslashEndTag:
            return "<\\" + p.what + "> is written for </" + p.what + ">";
        case ProblemKind::AttributeWithoutValue:
            return "the attribute " + p.what + " in <" + p.other + "> has no \"=\" and value";
        case ProblemKind::AttributeWithoutQuotes:
            return "the value of the attribute " + p.what + " in <" + p.other + "> has no quotes";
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
            return BlockWords(p.block) + " is not inside " + root + ": the root element must be " +
                   root + ", with the blocks inside it";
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
            if (!p.what.empty()) {
                return "the file begins with a UTF-8 byte-order mark (the bytes EF BB BF), but "
                       "its header says encoding=\"" +
                       p.what + "\"";
            }
            return "the file begins with a byte-order mark (the bytes EF BB BF), which the "
                   "simulator's own files do not have";
        case ProblemKind::Utf16:
            if (!p.what.empty()) {
                return "the file is saved as UTF-16, but its header says encoding=\"" + p.what +
                       "\"; the simulator's own files are saved as windows-1252";
            }
            return "the file is saved as UTF-16; the simulator's own files are saved as "
                   "windows-1252";
        case ProblemKind::Utf8UnderSingleByteHeader:
            return "the header says encoding=\"" + p.what +
                   "\", but the file is saved as UTF-8, so the simulator reads the letters "
                   "beyond ASCII wrongly, the first of them here";
        case ProblemKind::NotUtf8:
            if (p.what.empty()) {
                return "the file begins with a UTF-8 byte-order mark, but this byte is not "
                       "UTF-8; remove the mark and write encoding=\"windows-1252\" in the "
                       "header";
            }
            return "the header says encoding=\"" + p.what +
                   "\", but this byte is not UTF-8; write encoding=\"windows-1252\" in the "
                   "header";
        case ProblemKind::UnnamedNotUtf8:
            if (p.count == 1) {
                return "the header names no encoding, so XML readers take the file for UTF-8, "
                       "but this byte is not UTF-8; write encoding=\"windows-1252\" in the "
                       "header";
            }
            return "the file has no header, so XML readers take it for UTF-8, but this byte is "
                   "not UTF-8; begin the file with <?xml version=\"1.0\" "
                   "encoding=\"windows-1252\"?>";
        case ProblemKind::ForbiddenCharacter:
            return "the character " + p.what +
                   " stands here, written in UTF-8; XML does not "
                   "allow it";
        case ProblemKind::Utf16Header:
            return "the header says encoding=\"" + p.what +
                   "\", but the file is saved one byte to a character, not as UTF-16; write "
                   "encoding=\"windows-1252\" in the header";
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
            return "the name " + Quoted(name) + " is used twice: the block that begins on line " +
                   Number(first.line) + " has it too";
        }
        case ProblemKind::SecondName:
            return "a second <Name> in " + BlockWords(p.block) +
                   ": the simulator reads only the first, on line " + Number(p.relatedLine);
        case ProblemKind::UnknownElement:
            if (!p.other.empty()) {
                return "the simulator does not know the element <" + p.what + "> in " +
                       BlockWords(p.block) + "; element names are case-sensitive, so write <" +
                       p.other + ">";
            }
            return "the simulator does not know the element <" + p.what + "> in " +
                   BlockWords(p.block) + " and ignores it";
        case ProblemKind::OtherKindsElement: {
            const std::string other(exe_ ? kDllXmlName : kExeXmlName);
            return "<" + p.what + "> belongs in " + other + ", not in " + file +
                   ": the simulator ignores it in " + BlockWords(p.block);
        }
        case ProblemKind::MiscasedBlock:
            return "the simulator does not know <" + p.what +
                   ">; element names are case-sensitive, so write <Launch.Addon>";
        case ProblemKind::WrongModuleKind:
            if (exe_) {
                return BlockWords(p.block) + " names the DLL " + QuotedPath(p.what) +
                       ", but the simulator only starts programs from exe.xml: a DLL belongs "
                       "in dll.xml";
            }
            return BlockWords(p.block) + " names the program " + QuotedPath(p.what) +
                   ", but the simulator only loads DLLs from dll.xml: a program belongs in "
                   "exe.xml";
        case ProblemKind::ModuleMissing:
            return "the file " + QuotedPath(p.other.empty() ? p.what : p.other) + " that " +
                   BlockWords(p.block) + " names does not exist, so the simulator cannot " +
                   (exe_ ? "start it" : "load it");
        case ProblemKind::ModuleIsFolder:
            return "the <Path> of " + BlockWords(p.block) + ", " +
                   QuotedPath(p.other.empty() ? p.what : p.other) +
                   ", is a folder: it must name the module's file";
        case ProblemKind::DistrustedModule:
            return "the simulator was told not to trust " + QuotedPath(p.what) + " (" + p.other +
                   ", line " + Number(p.count) + ") and will not " + (exe_ ? "start" : "load") +
                   " it";
        case ProblemKind::SimulatorFolderUnknown: {
            const std::string unknown =
                p.what.empty()
                    ? std::string("the simulator's folder is not known")
                    : "the simulator's folder is not known (the registry has no " + p.what + ")";
            return unknown + ", so the <Path> of " +
                   (p.count == 1 ? std::string("this block, which is relative to it, is")
                                 : "this block and " + Number(p.count - 1) +
                                       " more, which are relative to it, are") +
                   " not checked";
        }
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

}  // namespace tavlo
