#pragma once

// "Check DLL.XML": reads the bytes of a dll.xml (or exe.xml) and lists what is
// wrong with it, each problem with its line and column and one plain sentence.
//
// The parts: the XML reader of our own (xml_reader.h), which reads the file in
// its own encoding (UTF-8, or one byte to a character as the simulator's
// windows-1252 files are) and recovers after a fault, so one run lists every
// problem; XML's characters beyond ASCII (xml_characters.h); the launch file's rules on top of it
// (here); the scans of the text as a whole, its encoding and line ends
// (text_form_scan.h); the lines and columns (line_index.h); the sentences
// (check_sentences.h). A file saved as UTF-16 is read character by character.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/check_problem.h"

namespace tavlo {

// The element names the simulator reads a launch file by.
inline constexpr std::string_view kLaunchRootName = "SimBase.Document";
inline constexpr std::string_view kLaunchBlockName = "Launch.Addon";

enum class LaunchFileKind {
    Auto,  // an exe.xml when its root's <Filename> says exe.xml, else a dll.xml
    DllXml,
    ExeXml,  // also knows CommandLine and NewConsole
};

// ExeXml for a file named exe.xml (or exe.xml.orig) in any letter case, else Auto.
LaunchFileKind LaunchFileKindOfPath(std::string_view path);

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
    // The text of its first <Path> with text, entities resolved, trimmed, and
    // where that <Path> begins: its offset, line and column (in bytes).
    std::string path;
    std::size_t pathAt = 0;
    std::size_t pathLine = 0;
    std::size_t pathColumn = 0;
    std::size_t depth = 0;  // 0 outside every element, 1 directly inside the root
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

// The block whose "<Launch.Addon" begins at offset, or kNoBlock.
std::size_t BlockAt(const CheckResult& result, std::size_t offset);

// The error that says best what is wrong with a block: that it has no end,
// then that it has no name, then its first error (an element left open inside
// it follows from an earlier one). None when it has no error.
std::optional<Problem> MainErrorOfBlock(const CheckResult& result, std::size_t block);

// The check's words on the block whose "<Launch.Addon" begins at offset of
// bytes, for another command's message: its main error as "line N: ...", or
// the empty text when the check sees no block there or no error in it.
std::string BlockErrorWords(std::string_view bytes, std::size_t offset);

}  // namespace tavlo
