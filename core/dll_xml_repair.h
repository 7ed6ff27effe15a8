#pragma once

// "Repair...": a clean dll.xml built from a damaged one. Every block whose name
// can be found goes, in file order and with its text unchanged but for the
// mends below, into the file's own frame: its header, root start tag and root
// elements wherever they are well-formed, the template's (base.xml with its
// "<sections>" placeholder, as "Preview/Save" fills it) for each piece that is
// missing or damaged, so an exe.xml stays an exe.xml. The mends: a bare "&"
// is written as &amp;, the tags of a block written <launch.addon> in another
// letter case as <Launch.Addon>, a block written inside another is taken out
// of it and goes on its own after it, and a block cut short before its
// </Launch.Addon> (by the next block, an end tag around it, the end of the
// file) gets one after its last complete element, and a block's fields
// written straight into the root without their <Launch.Addon> (a run that
// holds a <Name> and a <Path>) get one before the first. What changed is listed: each block
// kept, each block that could not be recovered, each piece of text left out.
// No block is lost without a word: every block of the source is in the new
// text or named in that list.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dll_xml_check.h"

namespace tavlo {

enum class RepairChangeKind {
    Kept,          // a block, in the new text as it was
    Mended,        // a block, in the new text with its bare "&" written as &amp;, its tags
                   // <launch.addon> in another letter case written right, without the
                   // blocks written inside it (which are kept or left out on their own),
                   // or with the </Launch.Addon> or <Launch.Addon> it had not
    NotRecovered,  // a block left out: it has no end or no name, or another error of its own
    Replaced,      // a piece of the file's frame, missing or damaged: base.xml's stands instead
    Dropped,       // other text, left out
    Converted,     // the file was UTF-16; its text is now windows-1252
};

struct RepairChange {
    RepairChangeKind kind = RepairChangeKind::Kept;
    std::size_t line = 0;     // first line of the source it is about; 0 when about no line
    std::size_t endLine = 0;  // its last line
    std::size_t begin = 0;    // the bytes of the source it is about (see RepairResult::source)
    std::size_t end = 0;
    std::size_t block = kNoBlock;  // index into the source's blocks (CheckResult::blocks)
    std::string name;              // the block's name, when it has one
    std::string sentence;          // one plain sentence, without line numbers
    std::string reason;            // NotRecovered: the check's words, "line N: ..."
};

struct RepairResult {
    std::string text;                   // the new dll.xml, as the preview shows it
    std::vector<RepairChange> changes;  // in the source's order
    std::size_t kept = 0;               // blocks in the new text (Kept and Mended)
    std::size_t notRecovered = 0;
    // The text the changes' byte ranges refer to: the damaged bytes
    // themselves, or their windows-1252 form when they were UTF-16 (then
    // converted is set and the lines are the same).
    bool converted = false;
    std::string convertedSource;
    // Ranges of the source's frame (header, root tags, the root's own
    // elements) that the new text holds word for word, so they are listed
    // nowhere.
    std::vector<std::pair<std::size_t, std::size_t>> sameFrame;
    CheckResult check;  // the check of text: no errors unless the template has some
};

// The template is base.xml's text (for an exe.xml the exe.xml library's);
// when it has no "<sections>" placeholder the blocks go into the standard
// frame of the kind instead (and a change says so). kind ExeXml also checks
// the new text as an exe.xml; every other kind as a dll.xml.
RepairResult RepairDllXml(std::string_view damaged, std::string_view baseTemplate,
                          LaunchFileKind kind = LaunchFileKind::DllXml);

// The frames a template without placeholder is replaced by: base.xml as the
// program ships it, the bytes of resources/base.xml built in, and the
// exe.xml library's, resources/exe/base.xml.
extern const std::string_view kStandardBaseXml;
extern const std::string_view kStandardExeXml;

// kStandardExeXml for ExeXml, kStandardBaseXml for every other kind.
std::string_view StandardTemplate(LaunchFileKind kind);

// "lines 40 to 46: the block "PMDG Options" is kept as it was"
std::string FormatChange(const RepairChange& change);

}  // namespace tavlo
