#pragma once

// "Check DLL.XML": reads the bytes of a dll.xml (or exe.xml) and lists what is
// wrong with it, each problem with its line and column and one plain sentence.
//
// The XML part is a small XML 1.0 reader of our own: elements, attributes,
// comments, processing instructions, CDATA sections, character references and
// the five predefined entities. A document type declaration is refused. The
// bytes are read one byte to a character, as the simulator's files are
// windows-1252 text; a file saved as UTF-16 is read character by character.
// After a fault the reader recovers and goes on, so one run lists every
// problem. It runs in time linear in the file's size and keeps its open
// elements on a list of its own, so no nesting depth can exhaust the stack.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

enum class Severity {
    Error,    // the simulator cannot read the file, or loses entries
    Warning,  // probably wrong
    Note,
};

// "error", "warning" or "note".
std::string_view SeverityName(Severity severity);

enum class ProblemKind {
    // The file's XML is not well-formed (errors).
    NotText,             // a byte that is no text character (NUL, other control codes)
    TruncatedCharacter,  // a UTF-16 file with an odd number of bytes
    EmptyFile,
    NoRoot,  // no element at all
    TextBeforeRoot,
    TextAfterRoot,
    BlockAfterRoot,  // a Launch.Addon after the root element's end
    SecondRoot,      // another element after the root element's end
    Unclosed,        // an element left open
    StrayEndTag,     // an end tag that closes no open element
    BareLessThan,
    BareAmpersand,
    UnknownEntity,
    BadCharacterReference,
    UnclosedComment,
    DoubleHyphenInComment,
    UnclosedCdata,
    CdataOutsideRoot,
    CdataEndInText,  // "]]>" in text
    UnclosedInstruction,
    BadInstruction,
    ReservedInstruction,   // <?XML ...?> and other letter cases of "xml"
    MisplacedDeclaration,  // <?xml ...?> anywhere but at the very beginning
    BadDeclaration,
    UnclosedTag,
    MalformedTag,
    BadEndTag,
    AttributeWithoutValue,
    AttributeWithoutQuotes,
    AttributesNotSeparated,
    LessThanInAttribute,
    DuplicateAttribute,
    BadMarkup,  // "<!" that begins no comment or CDATA section
    // Refused although XML allows it (error).
    Doctype,
    // The file is XML but not a launch file the simulator reads (errors).
    WrongRoot,
    BlockIsRoot,     // a Launch.Addon that is the root element itself
    BlockNotInRoot,  // a Launch.Addon inside another element than the root
    MissingName,
    EmptyName,
    MissingPath,
    EmptyPath,
    // Warnings.
    ByteOrderMark,
    Utf16,
    Utf8UnderSingleByteHeader,  // the header says windows-1252, the bytes are UTF-8
    NotUtf8,                    // the header says UTF-8 (or nothing), the bytes are not
    BadSwitchValue,             // Disabled or ManualLoad other than True or False
    DuplicateName,
    UnknownElement,
    MiscasedBlock,  // <launch.addon> and other letter cases
    // Notes.
    LfLineEnds,
    CrLineEnds,
    MoreProblems,  // the list stops at kMaxListedProblems
};

// True for the kinds that make the file's XML not well-formed. Doctype is not
// one of them (XML allows a document type declaration; this program does not),
// and neither are the shape errors from WrongRoot on.
bool BreaksWellFormedness(ProblemKind kind);

inline constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);
inline constexpr std::size_t kMaxListedProblems = 1000;

struct Problem {
    ProblemKind kind = ProblemKind::NotText;
    Severity severity = Severity::Error;
    std::size_t offset = 0;        // byte offset in the file
    std::size_t line = 1;          // from 1
    std::size_t column = 1;        // from 1, in bytes
    std::size_t block = kNoBlock;  // the Launch.Addon block it is about (index into blocks)
    std::string sentence;          // one plain sentence, without line number or final stop
};

// "line 46: the block "PMDG Options" that begins on line 40 has no ..."
std::string FormatProblem(const Problem& problem);

enum class LaunchFileKind {
    Auto,  // an exe.xml when its root's <Filename> says exe.xml, else a dll.xml
    DllXml,
    ExeXml,  // also knows CommandLine and NewConsole
};

// ExeXml for a file named exe.xml (or exe.xml.orig) in any letter case, else Auto.
LaunchFileKind LaunchFileKindOfPath(std::string_view path);

// How a Launch.Addon block ended.
enum class BlockEnd {
    EndTag,           // its own </Launch.Addon>
    NextBlock,        // none: the next <Launch.Addon> began before its end
    EnclosingEndTag,  // none: the end tag of an element around it came first
    EndOfFile,        // none: the file ended
};

// One Launch.Addon element, as the reader found it (not the ones inside
// comments or CDATA sections).
struct AddonBlock {
    std::size_t begin = 0;    // offset of its "<Launch.Addon"
    std::size_t end = 0;      // one past its "</Launch.Addon>", or where it was cut off
    std::size_t line = 1;     // line of begin
    std::size_t endLine = 1;  // line of the last byte before end
    BlockEnd endedBy = BlockEnd::EndOfFile;
    std::optional<std::string> name;  // its first <Name>'s text, entities resolved, trimmed
    bool hasPath = false;             // a <Path> with text
    std::size_t depth = 0;            // 0 outside every element, 1 directly inside the root
    // Errors about its own content (not about where it stands), and the
    // offsets of the bare "&" among them, so a repair can write them as &amp;.
    std::size_t errors = 0;
    std::vector<std::size_t> bareAmpersands;

    bool closed() const { return endedBy == BlockEnd::EndTag; }
};

// The file at the two outer levels: outside every element (depth 0) and
// directly inside a root element (depth 1), in file order, without spaces
// between the parts.
enum class PartKind {
    Header,  // the <?xml ...?> at the very beginning
    Doctype,
    Comment,
    Instruction,  // a processing instruction
    Text,         // text, references and CDATA sections (trimmed of spaces)
    RootStart,    // the start tag of an element at depth 0 (the root, or a second root)
    RootEnd,      // its end tag
    Element,      // an element at depth 1, start tag to end tag
    Block,        // a Launch.Addon at depth 0 or 1
    EndTag,       // an end tag that closes nothing
};

struct DocumentPart {
    PartKind kind = PartKind::Text;
    std::size_t begin = 0;  // byte range of the file
    std::size_t end = 0;
    std::size_t depth = 0;
    std::string name;              // the element's name (RootStart, RootEnd, Element, EndTag)
    std::size_t block = kNoBlock;  // index into blocks (Block)
};

struct CheckResult {
    LaunchFileKind checkedAs = LaunchFileKind::DllXml;  // DllXml or ExeXml
    std::vector<Problem> problems;  // in file order, at most kMaxListedProblems + 1
    std::vector<AddonBlock> blocks;
    std::vector<DocumentPart> outline;
    // Every problem found, also those past the listed ones.
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t notes = 0;
    // No problem of the kinds BreaksWellFormedness names was found, listed or not.
    bool wellFormed = true;

    bool HasErrors() const { return errors != 0; }
};

CheckResult CheckDllXml(std::string_view bytes, LaunchFileKind kind = LaunchFileKind::Auto);

// How the file's first bytes say its text is stored: after a UTF-8
// byte-order mark, or as UTF-16 (with FF FE or FE FF, or without them when it
// begins with "<" and a zero byte in either order). Anything else is read one
// byte to a character.
struct TextForm {
    bool utf16 = false;
    bool bigEndian = false;
    std::size_t markSize = 0;  // bytes of the byte-order mark (0, 2 or 3)
};
TextForm TextFormOf(std::string_view bytes);

// The block whose "<Launch.Addon" begins at offset, or kNoBlock.
std::size_t BlockAt(const CheckResult& result, std::size_t offset);

// The error that says best what is wrong with a block: that it has no end,
// then that it has no name, then its first error. None when it has no error.
std::optional<Problem> MainErrorOfBlock(const CheckResult& result, std::size_t block);

// The check's words on the block whose "<Launch.Addon" begins at offset of
// bytes, for another command's message: its main error as "line N: ...", or
// the empty text when the check sees no block there or no error in it.
std::string BlockErrorWords(std::string_view bytes, std::size_t offset);

// Lines of a text, which end at CR LF, a lone LF or a lone CR, as the check
// counts them.
class LineIndex {
public:
    explicit LineIndex(std::string_view text);
    std::size_t LineOf(std::size_t offset) const;    // from 1
    std::size_t ColumnOf(std::size_t offset) const;  // from 1
    std::size_t LineCount() const { return starts_.size(); }
    std::size_t LineStart(std::size_t line) const;      // offset of the line's first byte
    std::string_view LineText(std::size_t line) const;  // without its line end

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
};

}  // namespace tavlo
