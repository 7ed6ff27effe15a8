#pragma once

// What the check of a dll.xml finds: the kinds of problem, how grave each is,
// and a problem as the reader and the rules raise it before it gets its line,
// column and sentence.

#include <cstddef>
#include <string>
#include <string_view>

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
    BlockAfterRoot,    // a Launch.Addon after the root element's end
    SecondRoot,        // another element after the root element's end
    Unclosed,          // an element left open
    StrayEndTag,       // an end tag that closes no open element
    MismatchedEndTag,  // an end tag of the open element's name in other letters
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
    BackslashEndTag,  // "<\Name>" for the "</Name>" of the element open on its line
    AttributeWithoutValue,
    AttributeWithoutQuotes,
    AttributesNotSeparated,
    LessThanInAttribute,
    DuplicateAttribute,
    BadMarkup,  // "<!" that begins no comment or CDATA section
    // The file's bytes and the encoding it names (errors).
    NotUtf8,             // the header or a byte-order mark says UTF-8, the bytes are not
    ForbiddenCharacter,  // UTF-8 of U+FFFE, U+FFFF or a surrogate
    Utf16Header,         // the header says UTF-16, the file is of single bytes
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
    ByteOrderMark,              // what: the encoding the header names against the mark, if any
    Utf16,                      // the same
    Utf8UnderSingleByteHeader,  // the header says windows-1252, the bytes are UTF-8
    UnnamedNotUtf8,             // no encoding named, so UTF-8 by XML's rule, and the bytes are not
    BadSwitchValue,             // Disabled, ManualLoad or NewConsole other than True or False
    DuplicateName,
    SecondName,  // another <Name> in a block, which the simulator does not read
    UnknownElement,
    // An element of the other kind's entries, which the simulator ignores
    // here: <CommandLine> or <NewConsole> in a dll.xml, <DllStartName> or
    // <DllStopName> in an exe.xml (what: its name).
    OtherKindsElement,
    MiscasedBlock,  // <launch.addon> and other letter cases
    // The module a <Path> names (warnings, at the <Path>): what: the Path's
    // text; other: the path it comes to, where that differs.
    WrongModuleKind,  // an .exe in dll.xml, a .dll in exe.xml
    ModuleMissing,    // no file there
    ModuleIsFolder,   // a folder there
    // The simulator's trust list does not trust the module (a warning, at
    // the <Path>): what: the module's full path; other: the settings file's
    // name; count: the line there.
    DistrustedModule,
    // Notes.
    // The simulator's folder is not known, so relative Paths are not judged:
    // what: where the folder was looked for; count: how many blocks.
    SimulatorFolderUnknown,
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
    bool followOn = false;         // Unclosed: its start tag was faulty, which says more
    std::string sentence;          // one plain sentence, without line number or final stop
};

// "line 46: the block "PMDG Options" that begins on line 40 has no ..."
std::string FormatProblem(const Problem& problem);

// The severity of each kind.
Severity SeverityOf(ProblemKind kind);

// Errors about where a block stands rather than what it holds: a repair that
// moves the block into the root mends them.
bool IsPlacement(ProblemKind kind);

// How an element (a Launch.Addon block) ended.
enum class BlockEnd {
    EndTag,           // its own </Launch.Addon>
    NextBlock,        // none: the next <Launch.Addon> began before its end
    EnclosingEndTag,  // none: the end tag of an element around it came first
    EndOfFile,        // none: the file ended
};

// A problem as found: offsets into the text read, and the parts its sentence
// names. The line and column are filled in once the whole file is read.
struct RawProblem {
    ProblemKind kind = ProblemKind::NotText;
    std::size_t offset = 0;
    std::size_t block = kNoBlock;
    std::size_t related = std::string_view::npos;  // an offset whose line the sentence names
    std::size_t relatedBlock = kNoBlock;
    BlockEnd ending = BlockEnd::EndOfFile;
    std::string what;
    std::string other;
    std::size_t count = 0;
    bool exeOnly = false;  // an element only exe.xml knows, while the kind is not settled
    bool followOn = false;
    std::size_t line = 1;
    std::size_t column = 1;
    std::size_t relatedLine = 1;
};

}  // namespace tavlo
