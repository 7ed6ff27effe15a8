#include "core/dll_xml_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/assembly.h"
#include "core/line_index.h"
#include "tests/support/temp_folder.h"
#ifdef TAVLO_TEST_WITH_EXPAT
#include "tests/support/expat_verdict.h"
#endif

namespace tavlo {
namespace {

using test::Fixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// "line:column: severity: sentence" for each problem.
std::vector<std::string> Report(const CheckResult& result) {
    std::vector<std::string> lines;
    for (const Problem& problem : result.problems) {
        lines.push_back(std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " +
                        std::string(SeverityName(problem.severity)) + ": " + problem.sentence);
    }
    return lines;
}

std::string Bytes(std::string_view text) {
    return std::string(text);
}

// Every line of these ends with CR LF, so no note about line ends comes in.
const std::string kRoot = "<SimBase.Document>\r\n";  // line 1
const std::string kEnd = "</SimBase.Document>\r\n";
std::string Doc(const std::string& body) {
    return kRoot + body + kEnd;
}
std::string Block(const std::string& name) {
    return "<Launch.Addon><Name>" + name + "</Name><Path>p.dll</Path></Launch.Addon>\r\n";
}

std::string Utf16Le(std::string_view ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

struct FaultCase {
    const char* label;
    std::string input;
    std::vector<std::string> report;
};

const std::vector<FaultCase>& FaultTable() {
    static const std::vector<FaultCase> cases = {
        // XML that is not well-formed.
        {"nul byte",
         Doc("<Launch.Addon><Name>A" + Bytes(std::string_view("\0", 1)) +
             "B</Name><Path>p</Path></Launch.Addon>\r\n"),
         {"2:22: error: a byte that is not text (code 0) stands here"}},
        {"several control bytes",
         Doc("<Launch.Addon><Name>A\x01\x02</Name><Path>p\x1F</Path>"
             "</Launch.Addon>\r\n"),
         {"2:22: error: a byte that is not text (code 1) stands here, and 2 more like it follow"}},
        {"empty file", "", {"1:1: error: the file is empty"}},
        {"no element",
         "<!-- nothing -->\r\n",
         {"2:1: error: the file holds no element: it needs <SimBase.Document> with the blocks "
          "inside it"}},
        {"text before the root",
         "junk\r\n" + Doc(""),
         {"1:1: error: text before the root element: only the header, comments and spaces may "
          "stand before <SimBase.Document>"}},
        {"text after the root",
         Doc("") + "junk\r\n",
         {"3:1: error: text after </SimBase.Document> on line 2: only comments and spaces may "
          "follow the root element's end"}},
        {"block after the root",
         Doc("") + Block("After"),
         {"3:1: error: the block \"After\" stands after </SimBase.Document> on line 2, outside "
          "the root element"}},
        {"second root",
         Doc("") + Doc(""),
         {"3:1: error: a second root element <SimBase.Document> begins here, after "
          "</SimBase.Document> on line 2; the file may have only one"}},
        {"block without end before the next block",
         Doc("<Launch.Addon>\r\n<Name>PMDG Options</Name>\r\n<Path>p</Path>\r\n" + Block("Next")),
         {"5:1: error: the block \"PMDG Options\" that begins on line 2 has no </Launch.Addon> "
          "before the next <Launch.Addon>"}},
        {"block without end before the root's end",
         Doc("<Launch.Addon><Name>A</Name><Path>p</Path>\r\n"),
         {"3:1: error: the block \"A\" that begins on line 2 has no </Launch.Addon> before "
          "</SimBase.Document>"}},
        {"element without end before its block's end",
         Doc("<Launch.Addon><Name>A</Name><Path>p</Launch.Addon>\r\n"),
         {"2:36: error: the element <Path> that begins on line 2 has no </Path> before "
          "</Launch.Addon>"}},
        {"root without end",
         kRoot + Block("A"),
         {"3:1: error: the element <SimBase.Document> that begins on line 1 has no "
          "</SimBase.Document> before the end of the file"}},
        {"end tag of nothing open",
         Doc("</Path>\r\n"),
         {"2:1: error: </Path> closes no open element"}},
        {"end tag in another letter case",
         Doc("<Launch.Addon><Name>A</Name><Path>p</Path></launch.addon>\r\n"),
         {"2:43: error: </launch.addon> does not match the element <Launch.Addon> open since "
          "line 2; element names are case-sensitive"}},
        {"second end of the root",
         Doc("") + kEnd,
         {"3:1: error: </SimBase.Document> closes no open element: the root element already "
          "ended on line 2"}},
        {"bare <",
         Doc("<Launch.Addon><Name>a < b</Name><Path>p</Path></Launch.Addon>\r\n"),
         {"2:23: error: a \"<\" that begins no tag: write it as &lt;"}},
        {"bare &",
         Doc("<Launch.Addon><Name>A</Name><Path>A&B.dll</Path></Launch.Addon>\r\n"),
         {"2:36: error: a \"&\" that begins no entity: write it as &amp;"}},
        {"bare & in an attribute",
         "<SimBase.Document Type=\"A&B\">\r\n" + kEnd,
         {"1:26: error: a \"&\" that begins no entity: write it as &amp;"}},
        {"unknown entity",
         Doc(Block("&nbsp;")),
         {"2:21: error: the entity &nbsp; is unknown: XML knows only &amp; &lt; &gt; &quot; and "
          "&apos;"}},
        {"reference to no character",
         Doc(Block("&#0;")),
         {"2:21: error: the character reference &#0; names a character that XML does not "
          "allow"}},
        {"reference beyond Unicode",
         Doc(Block("&#x110000;")),
         {"2:21: error: the character reference &#x110000; names a character that XML does not "
          "allow"}},
        {"unfinished reference",
         Doc(Block("&#12")),
         {"2:21: error: the character reference \"&#12\" is not written correctly: it needs "
          "digits and a \";\", like &#233;"}},
        {"unclosed comment",
         Doc("<!-- open\r\n"),
         {"2:1: error: the comment that begins here has no --> to end it",
          "4:1: error: the element <SimBase.Document> that begins on line 1 has no "
          "</SimBase.Document> before the end of the file"}},
        {"two hyphens in a comment",
         Doc("<!-- a -- b -->\r\n"),
         {"2:8: error: a comment may not hold --"}},
        // One fault, and the comment ends at the first ">" after its "--":
        // the element after it is read.
        {"two hyphens, then a > before the comment's end",
         Doc("<!-- a -- b > <Launch.Addon><Name>A</Name><Path>p</Path></Launch.Addon> -->\r\n"),
         {"2:8: error: a comment may not hold --"}},
        {"comment ended by --!>",
         Doc("<!-- x --!>\r\n" + Block("A")),
         {"2:8: error: a comment may not hold --: it ends with -->, not --!>"}},
        {"two hyphens and no > after them",
         kRoot + "<!-- a -- b\r\n",
         {"2:1: error: the comment that begins here has no --> to end it",
          "2:8: error: a comment may not hold --",
          "3:1: error: the element <SimBase.Document> that begins on line 1 has no "
          "</SimBase.Document> before the end of the file"}},
        {"unclosed CDATA section",
         Doc("<![CDATA[x\r\n"),
         {"2:1: error: the CDATA section that begins here has no ]]> to end it",
          "4:1: error: the element <SimBase.Document> that begins on line 1 has no "
          "</SimBase.Document> before the end of the file"}},
        {"CDATA section outside the root",
         "<![CDATA[x]]>\r\n" + Doc(""),
         {"1:1: error: a CDATA section outside the root element"}},
        {"]]> in text", Doc(Block("a]]>b")), {"2:22: error: \"]]>\" in text: write it as ]]&gt;"}},
        {"unclosed instruction",
         Doc("<?pi data\r\n"),
         {"2:1: error: the instruction <?pi that begins here has no ?> to end it",
          "4:1: error: the element <SimBase.Document> that begins on line 1 has no "
          "</SimBase.Document> before the end of the file"}},
        {"instruction without name",
         Doc("<? pi?>\r\n"),
         {"2:1: error: \"<?\" must be followed by a name, and the instruction must end with "
          "\"?>\""}},
        {"reserved instruction name",
         Doc("<?XML x?>\r\n"),
         {"2:1: error: the name \"XML\" is reserved and may not begin an instruction"}},
        {"header not at the beginning",
         "\r\n<?xml version=\"1.0\"?>\r\n" + Doc(""),
         {"2:1: error: the header <?xml ...?> may stand only at the very beginning of the "
          "file"}},
        {"header without version",
         "<?xml encoding=\"windows-1252\"?>\r\n" + Doc(""),
         {"1:7: error: the header <?xml ...?> is not written correctly here; it should read like "
          "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"}},
        {"header with a bad standalone",
         "<?xml version=\"1.0\" standalone=\"maybe\"?>\r\n" + Doc(""),
         {"1:33: error: the header <?xml ...?> is not written correctly here; it should read "
          "like <?xml version=\"1.0\" encoding=\"windows-1252\"?>"}},
        {"tag without >",
         Doc("<Launch.Addon><Name>A</Name\r\n<Path>p</Path></Launch.Addon>\r\n"),
         {"2:22: error: the tag </Name has no \">\" to end it"}},
        {"start tag without >",
         Doc("<Launch.Addon><Name>A</Name><Path>p</Path><DllStartName"
             "</DllStartName></Launch.Addon>\r\n"),
         {"2:43: error: the tag <DllStartName has no \">\" to end it"}},
        {"end tag with more than its name",
         Doc("<Launch.Addon><Name>A</Name><Path>p</Path x></Launch.Addon>\r\n"),
         {"2:43: error: the tag </Path> is not written correctly here"}},
        {"backslash for the slash of an end tag",
         Doc("<Launch.Addon><Name>A</Name><Path>C:\\A\\B.exe<\\Path></Launch.Addon>\r\n"),
         {"2:29: warning: the block \"A\" names the program \"C:\\A\\B.exe\", but the simulator "
          "only loads DLLs from dll.xml: a program belongs in exe.xml",
          "2:45: error: <\\Path> is written for </Path>"}},
        {"backslash before another name than the open element's",
         Doc("<Launch.Addon><Name>A</Name><Path>p<\\Name></Path></Launch.Addon>\r\n"),
         {"2:36: error: a \"<\" that begins no tag: write it as &lt;"}},
        {"end tag without name",
         Doc("</ Path>\r\n"),
         {"2:1: error: \"</\" must be followed by the name of the element it closes"}},
        {"attribute without value",
         "<SimBase.Document Type>\r\n" + kEnd,
         {"1:19: error: the attribute Type in <SimBase.Document> has no \"=\" and value"}},
        {"attribute without quotes",
         "<SimBase.Document Type=Launch>\r\n" + kEnd,
         {"1:19: error: the value of the attribute Type in <SimBase.Document> has no quotes"}},
        {"attributes without space",
         "<SimBase.Document Type=\"Launch\"version=\"1,0\">\r\n" + kEnd,
         {"1:32: error: the attribute version in <SimBase.Document> needs a space before it"}},
        {"attribute value without its closing quote",
         "<SimBase.Document Type=\"Launch>\r\n" + kEnd,
         {"1:19: error: the value of the attribute Type in <SimBase.Document> holds a \"<\" or "
          "lacks its closing quote"}},
        {"attribute given twice",
         "<SimBase.Document a=\"1\" a=\"2\">\r\n" + kEnd,
         {"1:25: error: the attribute a is given twice in <SimBase.Document>"}},
        {"markup that is no comment",
         Doc("<!ELEMENT x>\r\n"),
         {"2:1: error: \"<!\" begins no comment or CDATA section here"}},
        // Refused.
        {"document type declaration",
         "<!DOCTYPE SimBase.Document>\r\n" + Doc(""),
         {"1:1: error: a document type declaration <!DOCTYPE ...>: the simulator's files never "
          "have one, so Tavlo refuses it"}},
        // Not a launch file.
        {"wrong root",
         "<SimBase.Documents>\r\n</SimBase.Documents>\r\n",
         {"1:1: error: the root element is <SimBase.Documents>, but it must be "
          "<SimBase.Document>"}},
        {"block as the root",
         Block("A"),
         {"1:1: error: the block \"A\" is not inside <SimBase.Document>: the root element must be "
          "<SimBase.Document>, with the blocks inside it"}},
        {"block inside another element",
         Doc("<Descr><Launch.Addon><Name>A</Name><Path>p</Path></Launch.Addon></Descr>\r\n"),
         {"2:8: error: the block \"A\" stands inside <Descr>; blocks belong directly inside "
          "<SimBase.Document>"}},
        {"block inside a block",
         Doc("<Launch.Addon><Name>Outer</Name><Path>p</Path>\r\n" + Block("Inner") +
             "</Launch.Addon>\r\n"),
         {"3:1: error: the block \"Inner\" stands inside the block \"Outer\" that begins on line "
          "2; blocks belong directly inside <SimBase.Document>"}},
        {"block without name",
         Doc("<Launch.Addon><Path>p</Path></Launch.Addon>\r\n"),
         {"2:1: error: the block that begins here has no <Name>"}},
        {"block with an empty name",
         Doc("<Launch.Addon><Name> </Name><Path>p</Path></Launch.Addon>\r\n"),
         {"2:1: error: the block that begins here has an empty <Name>"}},
        {"block without path",
         Doc("<Launch.Addon><Name>A</Name></Launch.Addon>\r\n"),
         {"2:1: error: the block \"A\" has no <Path>"}},
        {"block with an empty path",
         Doc("<Launch.Addon><Name>A</Name><Path/></Launch.Addon>\r\n"),
         {"2:1: error: the block \"A\" has an empty <Path>"}},
        // Warnings.
        {"byte-order mark",
         "\xEF\xBB\xBF" + Doc(Block("A")),
         {"1:1: warning: the file begins with a byte-order mark (the bytes EF BB BF), which the "
          "simulator's own files do not have"}},
        {"UTF-16, with its columns in bytes",
         Utf16Le(Doc(Block("&x;"))),
         {"1:1: warning: the file is saved as UTF-16; the simulator's own files are saved as "
          "windows-1252",
          "2:41: error: the entity &x; is unknown: XML knows only &amp; &lt; &gt; &quot; and "
          "&apos;"}},
        {"UTF-16 cut off in a character",
         Utf16Le(Doc(Block("A"))) + "x",
         {"1:1: warning: the file is saved as UTF-16; the simulator's own files are saved as "
          "windows-1252",
          "4:1: error: the file ends in the middle of a UTF-16 character"}},
        {"UTF-8 under a windows-1252 header",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n" + Doc(Block("Caf\xC3\xA9")),
         {"3:24: warning: the header says encoding=\"windows-1252\", but the file is saved as "
          "UTF-8, so the simulator reads the letters beyond ASCII wrongly, the first of them "
          "here"}},
        // The file's own encoding: UTF-8 where it names UTF-8 or nothing, the
        // characters of windows-1252 where it names that.
        {"a UTF-8 letter in a name under a UTF-8 header",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" +
             Doc("<Z\xC3\xBCrich/>\r\n" + Block("A")),
         {}},
        {"a UTF-8 letter in a name without a header",
         Doc("<Z\xC3\xBCrich/>\r\n" + Block("Caf\xC3\xA9")),
         {}},
        {"a UTF-8 character that is no letter in a name",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Doc("<A\xE2\x82\xAC/>\r\n"),
         {"3:3: error: the tag <A> is not written correctly here"}},
        {"windows-1252 under a UTF-8 header",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + Doc(Block("Caf\xE9")),
         {"3:24: error: the header says encoding=\"utf-8\", but this byte is not UTF-8; write "
          "encoding=\"windows-1252\" in the header"}},
        {"U+FFFE under a UTF-8 header",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Doc(Block("A\xEF\xBF\xBE")),
         {"3:22: error: the character U+FFFE stands here, written in UTF-8; XML does not allow "
          "it"}},
        {"U+FFFF without a header",
         Doc(Block("A\xEF\xBF\xBF")),
         {"2:22: error: the character U+FFFF stands here, written in UTF-8; XML does not allow "
          "it"}},
        {"a surrogate written in UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Doc(Block("\xED\xA0\x80")),
         {"3:21: error: the character U+D800 stands here, written in UTF-8; XML does not allow "
          "it"}},
        {"windows-1252 without a header",
         Doc(Block("Caf\xE9")),
         {"2:24: warning: the file has no header, so XML readers take it for UTF-8, but this "
          "byte is not UTF-8; begin the file with <?xml version=\"1.0\" "
          "encoding=\"windows-1252\"?>"}},
        {"windows-1252 under a header that names no encoding",
         "<?xml version=\"1.0\"?>\r\n" + Doc(Block("Caf\xE9")),
         {"3:24: warning: the header names no encoding, so XML readers take the file for UTF-8, "
          "but this byte is not UTF-8; write encoding=\"windows-1252\" in the header"}},
        {"windows-1252 letters of 0x80 to 0x9F in names",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n" +
             Doc("<A\x8C\x8A\x8E\x9C\x9A\x9E\x9F\x83"
                 "B/>\r\n" +
                 Block("\x80\x81")),
         {}},
        {"a windows-1252 sign of 0x80 to 0x9F in a name",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n" + Doc("<A\x80"
                                                                       "B/>\r\n"),
         {"3:3: error: the tag <A> is not written correctly here"}},
        {"a windows-1252 ordinal indicator, no letter of XML's, in a name",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n" + Doc("<A\xAA/>\r\n"),
         {"3:3: error: the tag <A> is not written correctly here"}},
        {"windows-1252 letters in a name without a header",
         Doc("<Caf\xE9\x9C/>\r\n"),
         {"2:5: warning: the file has no header, so XML readers take it for UTF-8, but this "
          "byte is not UTF-8; begin the file with <?xml version=\"1.0\" "
          "encoding=\"windows-1252\"?>"}},
        {"a UTF-16 header in a file of single bytes",
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + Doc(""),
         {"1:31: error: the header says encoding=\"UTF-16\", but the file is saved one byte to "
          "a character, not as UTF-16; write encoding=\"windows-1252\" in the header"}},
        {"a UTF-8 byte-order mark under an ISO-8859-1 header",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n" + Doc(Block("Caf\xE9")),
         {"1:1: warning: the file begins with a UTF-8 byte-order mark (the bytes EF BB BF), but "
          "its header says encoding=\"iso-8859-1\""}},
        {"a UTF-8 byte-order mark before bytes that are not UTF-8",
         "\xEF\xBB\xBF" + Doc(Block("Caf\xE9")),
         {"1:1: warning: the file begins with a byte-order mark (the bytes EF BB BF), which the "
          "simulator's own files do not have",
          "2:24: error: the file begins with a UTF-8 byte-order mark, but this byte is not "
          "UTF-8; remove the mark and write encoding=\"windows-1252\" in the header"}},
        {"a UTF-16 byte-order mark under a UTF-8 header",
         Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Doc(Block("A"))),
         {"1:1: warning: the file is saved as UTF-16, but its header says encoding=\"UTF-8\"; "
          "the simulator's own files are saved as windows-1252"}},
        {"Disabled neither True nor False",
         Doc("<Launch.Addon><Name>A</Name><Disabled>yes</Disabled><Path>p</Path>"
             "</Launch.Addon>\r\n"),
         {"2:29: warning: <Disabled> holds \"yes\", but the simulator understands only True or "
          "False"}},
        {"ManualLoad neither True nor False",
         Doc("<Launch.Addon><Name>A</Name><ManualLoad></ManualLoad><Path>p</Path>"
             "</Launch.Addon>\r\n"),
         {"2:29: warning: <ManualLoad> holds \"\", but the simulator understands only True or "
          "False"}},
        {"two blocks of one name",
         Doc(Block("A") + Block("A")),
         {"3:15: warning: the name \"A\" is used twice: the block that begins on line 2 has it "
          "too"}},
        {"two names that differ in letter case",
         Doc(Block("Abc") + Block("aBC")),
         {"3:15: warning: the name \"aBC\" is used twice: the block that begins on line 2 is "
          "named \"Abc\", the same but for letter case"}},
        {"two names in one block",
         Doc("<Launch.Addon><Name>A</Name><Name>B</Name><Path>p</Path></Launch.Addon>\r\n"),
         {"2:29: warning: a second <Name> in the block \"A\": the simulator reads only the "
          "first, on line 2"}},
        {"unknown element in a block",
         Doc("<Launch.Addon><Name>A</Name><Path>p</Path><Size>3</Size></Launch.Addon>\r\n"),
         {"2:43: warning: the simulator does not know the element <Size> in the block \"A\" and "
          "ignores it"}},
        {"known element in another letter case",
         Doc("<Launch.Addon><Name>A</Name><disabled>False</disabled><Path>p</Path>"
             "</Launch.Addon>\r\n"),
         {"2:29: warning: the simulator does not know the element <disabled> in the block "
          "\"A\"; element names are case-sensitive, so write <Disabled>"}},
        {"exe.xml's elements in a dll.xml",
         Doc("<Launch.Addon><Name>A</Name><Path>p</Path><NewConsole>True</NewConsole>"
             "</Launch.Addon>\r\n"),
         {"2:43: warning: <NewConsole> belongs in exe.xml, not in dll.xml: the simulator ignores "
          "it in the block \"A\""}},
        {"dll.xml's elements in an exe.xml",
         Doc("<Filename>exe.xml</Filename>\r\n<Launch.Addon><Name>A</Name><Path>p</Path>"
             "<DllStartName>s</DllStartName><DllStopName/></Launch.Addon>\r\n"),
         {"3:43: warning: <DllStartName> belongs in dll.xml, not in exe.xml: the simulator "
          "ignores it in the block \"A\"",
          "3:73: warning: <DllStopName> belongs in dll.xml, not in exe.xml: the simulator "
          "ignores it in the block \"A\""}},
        {"NewConsole neither True nor False",
         Doc("<Filename>exe.xml</Filename>\r\n<Launch.Addon><Name>A</Name><Path>p</Path>"
             "<NewConsole>Yes</NewConsole></Launch.Addon>\r\n"),
         {"3:43: warning: <NewConsole> holds \"Yes\", but the simulator understands only True "
          "or False"}},
        {"block tag in another letter case",
         Doc("<launch.addon><Name>A</Name><Path>p</Path></launch.addon>\r\n"),
         {"2:1: warning: the simulator does not know <launch.addon>; element names are "
          "case-sensitive, so write <Launch.Addon>"}},
        // Notes.
        {"LF alone",
         "<SimBase.Document>\n</SimBase.Document>\n",
         {"1:19: note: this line and 1 more end with LF alone; the simulator's files end their "
          "lines with CR LF"}},
        {"CR alone",
         "<SimBase.Document>\r</SimBase.Document>\r\n",
         {"1:19: note: this line ends with CR alone; the simulator's files end their lines with "
          "CR LF"}},
    };
    return cases;
}

TEST(DllXmlCheckTest, EveryFaultHasItsPlaceAndSentence) {
    for (const FaultCase& fault : FaultTable()) {
        EXPECT_EQ(Report(CheckDllXml(fault.input)), fault.report) << fault.label;
    }
}

#ifdef TAVLO_TEST_WITH_EXPAT
// The check's own XML reader and libexpat find the same inputs well-formed.
// Each is read in the encoding the check reads it in (see expat_verdict.h).
// Only the UTF-16 cases and the refused document type are not compared (see
// expat_verdict.h); every other case is.
TEST(DllXmlCheckTest, AgreesWithLibexpatOnEveryFault) {
    std::size_t compared = 0;
    for (const FaultCase& fault : FaultTable()) {
        const std::optional<bool> expat = test::ExpatWellFormed(fault.input);
        const std::optional<bool> ours = test::CheckWellFormed(CheckDllXml(fault.input));
        if (expat && ours) {
            EXPECT_EQ(*ours, *expat) << fault.label;
            ++compared;
        }
    }
    EXPECT_EQ(compared, FaultTable().size() - 4);  // the three UTF-16 cases and the DOCTYPE
    for (const char* clean : {"dll_xml_clean.xml", "dll_xml_repaired.xml", "dll_xml_check_utf8.xml",
                              "dll_xml_check_windows_1252.xml"}) {
        EXPECT_EQ(test::ExpatWellFormed(Fixture(clean)), true) << clean;
        EXPECT_EQ(test::CheckWellFormed(CheckDllXml(Fixture(clean))), true) << clean;
    }
    for (const char* damaged : {"dll_xml_check_comment.xml", "dll_xml_check_backslash.xml"}) {
        EXPECT_EQ(test::ExpatWellFormed(Fixture(damaged)), false) << damaged;
        EXPECT_EQ(test::CheckWellFormed(CheckDllXml(Fixture(damaged))), false) << damaged;
    }
}
#endif

TEST(DllXmlCheckTest, WellFormedTypes) {
    // What the XML reader must accept: every construct, in either quote.
    const std::string text =
        "<?xml version='1.0' encoding=\"windows-1252\" standalone='yes' ?>\r\n"
        "<!-- a comment - with a hyphen -->\r\n"
        "<?tavlo note?>\r\n"
        "<SimBase.Document Type=\"Launch\" version='1,0' a:b=\"&lt;&#65;&#x42;&quot;\" >\r\n"
        "\t<Descr>Launch &amp; more</Descr>\r\n"
        "\t<Launch.Addon>\r\n"
        "\t\t<Name>Caf\xE9 <![CDATA[<x> & ]]]]></Name>\r\n"
        "\t\t<Disabled>TRUE</Disabled>\r\n"
        "\t\t<ManualLoad> false </ManualLoad>\r\n"
        "\t\t<Path>a\xB7\xFF.dll</Path>\r\n"
        "\t\t<DllStartName>module_init</DllStartName><DllStopName/>\r\n"
        "\t</Launch.Addon >\r\n"
        "</SimBase.Document>\r\n"
        "<!-- after --><?pi after?>\r\n";
    const CheckResult result = CheckDllXml(text);
    EXPECT_THAT(Report(result), IsEmpty());
    EXPECT_TRUE(result.wellFormed);
    ASSERT_EQ(result.blocks.size(), 1u);
    EXPECT_EQ(result.blocks[0].name, "Caf\xE9 <x> & ]]");
}

TEST(DllXmlCheckTest, CleanFilesHaveNoProblem) {
    const std::string assembled =
        AssembleDllXml(Fixture("../../resources/base.xml"),
                       {"\t<Launch.Addon>\r\n\t\t<Name>A</Name>\r\n\t\t<Path>a.dll</Path>\r\n"
                        "\t</Launch.Addon>\r\n"});
    // Names beyond ASCII in the file's own encoding: UTF-8, and the letters
    // windows-1252 keeps at 0x80 to 0x9F.
    for (const std::string& clean :
         {Fixture("dll_xml_clean.xml"), assembled, Fixture("dll_xml_check_utf8.xml"),
          Fixture("dll_xml_check_windows_1252.xml")}) {
        const CheckResult result = CheckDllXml(clean);
        EXPECT_THAT(Report(result), IsEmpty()) << clean;
        EXPECT_EQ(result.errors + result.warnings + result.notes, 0u);
        EXPECT_FALSE(result.blocks.empty());
        for (std::size_t i = 0; i < result.blocks.size(); ++i) {
            EXPECT_FALSE(MainErrorOfBlock(result, i));
        }
    }
}

TEST(DllXmlCheckTest, DamagedFixtureReportAndBlocks) {
    const std::string bytes = Fixture("dll_xml_damaged.xml");
    const CheckResult result = CheckDllXml(bytes);
    EXPECT_THAT(Report(result),
                ElementsAre("11:2: error: the block \"PMDG Options\" that begins on line 7 has no "
                            "</Launch.Addon> before the next <Launch.Addon>",
                            "12:16: error: a \"&\" that begins no entity: write it as &amp;",
                            "13:3: warning: <Disabled> holds \"No\", but the simulator "
                            "understands only True or False",
                            "17:2: error: the block \"Traffic Toolbox\" stands after "
                            "</SimBase.Document> on line 16, outside the root element"));
    EXPECT_EQ(result.errors, 3u);
    EXPECT_EQ(result.warnings, 1u);
    EXPECT_EQ(result.notes, 0u);
    EXPECT_FALSE(result.wellFormed);

    ASSERT_EQ(result.blocks.size(), 3u);
    const AddonBlock& pmdg = result.blocks[0];
    EXPECT_EQ(pmdg.name, "PMDG Options");
    EXPECT_EQ(pmdg.endedBy, BlockEnd::NextBlock);
    EXPECT_EQ(pmdg.line, 7u);
    EXPECT_EQ(pmdg.endLine, 10u);
    EXPECT_EQ(bytes.substr(pmdg.begin, 14), "<Launch.Addon>");
    EXPECT_EQ(pmdg.end, result.blocks[1].begin);
    const AddonBlock& fsuipc = result.blocks[1];
    EXPECT_EQ(fsuipc.name, "FSUIPC & WideFS");
    EXPECT_TRUE(fsuipc.closed());
    EXPECT_EQ(fsuipc.errors, 1u);
    ASSERT_EQ(fsuipc.bareAmpersands.size(), 1u);
    EXPECT_EQ(bytes[fsuipc.bareAmpersands[0]], '&');
    EXPECT_EQ(bytes.substr(fsuipc.end - 15, 15), "</Launch.Addon>");
    EXPECT_EQ(fsuipc.line, 11u);
    EXPECT_EQ(fsuipc.endLine, 15u);
    const AddonBlock& traffic = result.blocks[2];
    EXPECT_EQ(traffic.name, "Traffic Toolbox");
    EXPECT_EQ(traffic.depth, 0u);
    EXPECT_EQ(traffic.errors, 0u);  // where it stands is no fault of its content
    EXPECT_TRUE(traffic.hasPath);

    EXPECT_EQ(BlockAt(result, fsuipc.begin), 1u);
    EXPECT_EQ(BlockAt(result, fsuipc.begin + 1), kNoBlock);
    const std::optional<Problem> main = MainErrorOfBlock(result, 0);
    ASSERT_TRUE(main);
    EXPECT_EQ(FormatProblem(*main),
              "line 11: the block \"PMDG Options\" that begins on line 7 has no </Launch.Addon> "
              "before the next <Launch.Addon>");
    // Where a block stands is what is wrong with it when nothing inside it is.
    ASSERT_TRUE(MainErrorOfBlock(result, 2));
    EXPECT_EQ(MainErrorOfBlock(result, 2)->kind, ProblemKind::BlockAfterRoot);
}

// An end tag that names the open element in other letters is one slip: one
// error at the end tag, and the element counts as closed there, so the
// blocks after it stand where they are.
TEST(DllXmlCheckTest, EndTagInOtherLettersIsOneError) {
    const CheckResult result = CheckDllXml(Fixture("dll_xml_end_tag_case.xml"));
    EXPECT_THAT(Report(result),
                ElementsAre("7:2: warning: the simulator does not know <LAUNCH.ADDON>; element "
                            "names are case-sensitive, so write <Launch.Addon>",
                            "10:2: error: </launch.addon> does not match the element "
                            "<LAUNCH.ADDON> open since line 7; element names are case-sensitive",
                            "16:14: error: </name> does not match the element <Name> open since "
                            "line 16; element names are case-sensitive"));
    EXPECT_EQ(result.errors, 2u);
    EXPECT_FALSE(result.wellFormed);
    ASSERT_EQ(result.blocks.size(), 3u);
    for (const AddonBlock& block : result.blocks) {
        EXPECT_TRUE(block.closed());
        EXPECT_EQ(block.depth, 1u);
        EXPECT_TRUE(block.hasPath);
    }
    EXPECT_EQ(result.blocks[1].name, "Gamma");
    EXPECT_EQ(result.blocks[1].errors, 0u);
    EXPECT_EQ(result.blocks[2].name, "Delta");
    EXPECT_EQ(result.blocks[2].errors, 1u);
}

// An installer's "--!>" ends the comment at its ">": one error there, and the
// block after the root is read as a block, not as part of a comment that
// never ends.
TEST(DllXmlCheckTest, CommentEndedByBangIsOneFault) {
    const CheckResult result = CheckDllXml(Fixture("dll_xml_check_comment.xml"));
    EXPECT_THAT(Report(result),
                ElementsAre("9:37: error: a comment may not hold --: it ends with -->, not --!>",
                            "10:1: error: the block \"Late\" stands after </SimBase.Document> on "
                            "line 8, outside the root element"));
    ASSERT_EQ(result.blocks.size(), 2u);
    EXPECT_EQ(result.blocks[1].name, "Late");
    EXPECT_TRUE(result.blocks[1].closed());
    EXPECT_EQ(result.blocks[1].depth, 0u);
    EXPECT_EQ(result.blocks[1].errors, 0u);
    const auto comment =
        std::find_if(result.outline.begin(), result.outline.end(),
                     [](const DocumentPart& part) { return part.kind == PartKind::Comment; });
    ASSERT_NE(comment, result.outline.end());
    EXPECT_EQ(
        Fixture("dll_xml_check_comment.xml").substr(comment->begin, comment->end - comment->begin),
        "<!-- NEW APPLICATIONS TO START HERE --!>");
}

// "<\\Path>" on the line where <Path> opened is that element's end tag, written
// with a backslash: one error there, and the block ends as it should. On
// another line it is a bare "<", and the element stays open.
TEST(DllXmlCheckTest, BackslashEndTagOnTheOpeningLineIsOneSlip) {
    const CheckResult result = CheckDllXml(Fixture("dll_xml_check_backslash.xml"));
    EXPECT_THAT(Report(result),
                ElementsAre("5:29: error: <\\Path> is written for </Path>",
                            "10:3: error: a \"<\" that begins no tag: write it as &lt;",
                            "11:2: error: the element <Path> that begins on line 9 has no </Path> "
                            "before </Launch.Addon>"));
    ASSERT_EQ(result.blocks.size(), 2u);
    for (const AddonBlock& block : result.blocks) {
        EXPECT_TRUE(block.closed());
        EXPECT_TRUE(block.hasPath);
        EXPECT_EQ(block.errors, block.name == "Tracker" ? 1u : 2u);
    }
    EXPECT_EQ(result.blocks[0].endLine, 6u);
}

// The reason a repair or an extraction gives for a block: that the block has
// no end, then that it has no name, then the first cause in the block; what
// follows from that cause (an element it leaves open) comes after it.
TEST(DllXmlCheckTest, MainErrorOfABlockIsItsFirstCause) {
    const struct {
        const char* label;
        std::string block;
        std::string main;
    } cases[] = {
        {"a bare < with a space after it",
         "<Launch.Addon>\r\n<Name>A < B</Name>\r\n<Path>p</Path>\r\n</Launch.Addon>\r\n",
         "line 3: a \"<\" that begins no tag: write it as &lt;"},
        {"a bare < before a letter, which leaves an element open",
         "<Launch.Addon>\r\n<Name>A <B</Name>\r\n<Path>p</Path>\r\n</Launch.Addon>\r\n",
         "line 3: the tag <B has no \">\" to end it"},
        {"no end of its own after an earlier fault",
         "<Launch.Addon>\r\n<Name>A &x; B</Name>\r\n<Path>p</Path>\r\n",
         "line 5: the block \"A &x; B\" that begins on line 2 has no </Launch.Addon> before "
         "</SimBase.Document>"},
        {"no name after an earlier fault",
         "<Launch.Addon>\r\n<Path>a & b</Path>\r\n</Launch.Addon>\r\n",
         "line 2: the block that begins here has no <Name>"},
    };
    for (const auto& c : cases) {
        const CheckResult result = CheckDllXml(Doc(c.block));
        ASSERT_EQ(result.blocks.size(), 1u) << c.label;
        const std::optional<Problem> main = MainErrorOfBlock(result, 0);
        ASSERT_TRUE(main) << c.label;
        EXPECT_EQ(FormatProblem(*main), c.main) << c.label;
    }
}

// What extraction's message quotes for the block it stopped at: nothing where
// the check sees no block (a tag in other letter case, or inside a comment).
TEST(DllXmlCheckTest, WordsOnOneBlock) {
    const std::string text =
        Doc("<Launch.Addon><Name>A</Name>\r\n<!-- <Launch.Addon> -->\r\n"
            "<launch.addon><Name>B</Name></launch.addon>\r\n");
    EXPECT_EQ(BlockErrorWords(text, text.find("<Launch.Addon>")),
              "line 5: the block \"A\" that begins on line 2 has no </Launch.Addon> before "
              "</SimBase.Document>");
    EXPECT_EQ(BlockErrorWords(text, text.find("<Launch.Addon>", 30)), "");
    EXPECT_EQ(BlockErrorWords(text, text.find("<launch.addon>")), "");
    EXPECT_EQ(BlockErrorWords(Doc(Block("Fine")), kRoot.size()), "");
}

TEST(DllXmlCheckTest, OutlineOfTheOuterLevels) {
    const std::string bytes = "<?xml version=\"1.0\"?>\r\n<!--c-->\r\n" +
                              Doc("<Descr>x</Descr>\r\n" + Block("A") + "text\r\n") + "<?p?>";
    const CheckResult result = CheckDllXml(bytes);
    std::vector<std::string> parts;
    for (const DocumentPart& part : result.outline) {
        parts.push_back(std::to_string(static_cast<int>(part.kind)) + " " +
                        std::to_string(part.depth) + " " +
                        bytes.substr(part.begin, part.end - part.begin));
    }
    EXPECT_THAT(parts, ElementsAre("0 0 <?xml version=\"1.0\"?>", "2 0 <!--c-->",
                                   "5 0 <SimBase.Document>", "7 1 <Descr>x</Descr>",
                                   "8 1 " + Block("A").substr(0, Block("A").size() - 2), "4 1 text",
                                   "6 0 </SimBase.Document>", "3 0 <?p?>"));
}

TEST(DllXmlCheckTest, ExeXmlKnowsItsOwnElements) {
    const std::string exe =
        Doc("<Filename>exe.xml</Filename>\r\n"
            "<Launch.Addon><Name>A</Name><Path>p</Path>"
            "<CommandLine>-x</CommandLine><NewConsole>True</NewConsole>"
            "</Launch.Addon>\r\n");
    const CheckResult byContent = CheckDllXml(exe);
    EXPECT_EQ(byContent.checkedAs, LaunchFileKind::ExeXml);
    EXPECT_THAT(Report(byContent), IsEmpty());
    // Checked as a dll.xml, each is said to be exe.xml's (not a misspelling).
    EXPECT_THAT(Report(CheckDllXml(exe, LaunchFileKind::DllXml)),
                ElementsAre("3:43: warning: <CommandLine> belongs in exe.xml, not in dll.xml: the "
                            "simulator ignores it in the block \"A\"",
                            "3:72: warning: <NewConsole> belongs in exe.xml, not in dll.xml: the "
                            "simulator ignores it in the block \"A\""));

    const std::string unnamed =
        Doc("<Launch.Addon><Name>A</Name><Path>p</Path>"
            "<CommandLine>-x</CommandLine></Launch.Addon>\r\n");
    EXPECT_EQ(CheckDllXml(unnamed).checkedAs, LaunchFileKind::DllXml);
    EXPECT_EQ(Report(CheckDllXml(unnamed)).size(), 1u);
    EXPECT_THAT(Report(CheckDllXml(unnamed, LaunchFileKind::ExeXml)), IsEmpty());

    // Each kind's elements and values, by the kind the file is checked as
    // (a dll.xml does not judge exe.xml's NewConsole, which it ignores).
    const std::string both =
        Doc("<Launch.Addon><Name>A</Name><Path>p</Path><DllStartName>s</DllStartName>"
            "<NewConsole>maybe</NewConsole></Launch.Addon>\r\n");
    EXPECT_THAT(Report(CheckDllXml(both, LaunchFileKind::ExeXml)),
                ElementsAre("2:43: warning: <DllStartName> belongs in dll.xml, not in exe.xml: the "
                            "simulator ignores it in the block \"A\"",
                            "2:73: warning: <NewConsole> holds \"maybe\", but the simulator "
                            "understands only True or False"));
    EXPECT_THAT(Report(CheckDllXml(both, LaunchFileKind::DllXml)),
                ElementsAre("2:73: warning: <NewConsole> belongs in exe.xml, not in dll.xml: the "
                            "simulator ignores it in the block \"A\""));
    EXPECT_EQ(Report(CheckDllXml(both)), Report(CheckDllXml(both, LaunchFileKind::DllXml)));

    EXPECT_EQ(LaunchFileKindOfPath("C:\\FSX\\EXE.XML"), LaunchFileKind::ExeXml);
    EXPECT_EQ(LaunchFileKindOfPath("/fsx/exe.xml.orig"), LaunchFileKind::ExeXml);
    EXPECT_EQ(LaunchFileKindOfPath("/fsx/dll.xml"), LaunchFileKind::Auto);
    EXPECT_EQ(LaunchFileKindOfPath("/fsx/myexe.xml"), LaunchFileKind::Auto);
}

// The newer simulators' exe.xml: a UTF-8 header and Type="SimConnect" on
// the root are no problem; its names are read as UTF-8, a character
// reference too, and the file is an exe.xml by its <Filename>.
TEST(DllXmlCheckTest, NewerSimulatorsExeXmlIsClean) {
    const std::string bytes = Fixture("exe_xml_msfs_utf8.xml");
    const CheckResult result = CheckDllXml(bytes);
    EXPECT_THAT(Report(result), IsEmpty());
    EXPECT_EQ(result.checkedAs, LaunchFileKind::ExeXml);
    ASSERT_EQ(result.blocks.size(), 2u);
    EXPECT_EQ(result.blocks[0].name, "Flughafen Z\xC3\xBCrich Tower");
    EXPECT_EQ(result.blocks[1].name, "K\xC3\xBChlschrank & Co");
    // Under a windows-1252 header a reference is that code page's byte.
    const CheckResult ansi = CheckDllXml(
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n" +
        Doc("<Launch.Addon><Name>K&#252;hl &#x20AC;</Name><Path>p.dll</Path></Launch.Addon>\r\n"));
    ASSERT_EQ(ansi.blocks.size(), 1u);
    EXPECT_EQ(ansi.blocks[0].name, "K\xFChl \x80");
#ifdef TAVLO_TEST_WITH_EXPAT
    EXPECT_EQ(test::ExpatWellFormed(bytes), true);
#endif
}

TEST(DllXmlCheckTest, LinesEndAtCrLfLfAndLoneCr) {
    // Line 1 ends with CR LF, line 2 with LF, line 3 with CR; the fault is on line 4.
    const CheckResult result = CheckDllXml("<SimBase.Document>\r\n<a/>\n<b/>\r  &x;\r\n" + kEnd);
    EXPECT_THAT(Report(result),
                ElementsAre("2:5: note: this line ends with LF alone; the simulator's files end "
                            "their lines with CR LF",
                            "3:5: note: this line ends with CR alone; the simulator's files end "
                            "their lines with CR LF",
                            "4:3: error: the entity &x; is unknown: XML knows only &amp; &lt; "
                            "&gt; &quot; and &apos;"));

    const std::string text = "ab\r\ncd\nef\rgh";
    const LineIndex lines(text);
    EXPECT_EQ(lines.LineCount(), 4u);
    EXPECT_EQ(lines.LineOf(0), 1u);
    EXPECT_EQ(lines.LineOf(3), 1u);  // the LF of the CR LF
    EXPECT_EQ(lines.LineOf(4), 2u);
    EXPECT_EQ(lines.ColumnOf(8), 2u);
    EXPECT_EQ(lines.LineOf(10), 4u);
    EXPECT_EQ(lines.LineText(1), "ab");
    EXPECT_EQ(lines.LineText(2), "cd");
    EXPECT_EQ(lines.LineText(3), "ef");
    EXPECT_EQ(lines.LineText(4), "gh");
    EXPECT_EQ(lines.LineText(5), "");
    EXPECT_EQ(lines.LineStart(3), 7u);
}

TEST(DllXmlCheckTest, ListStopsAtItsLimitButCountsEverything) {
    std::string body;
    for (int i = 0; i < 1500; ++i) {
        body += "&\r\n";
    }
    const CheckResult result = CheckDllXml(Doc(body));
    EXPECT_EQ(result.errors, 1500u);
    ASSERT_EQ(result.problems.size(), kMaxListedProblems + 1);
    EXPECT_EQ(result.problems[kMaxListedProblems - 1].line, 1001u);
    const Problem& last = result.problems.back();
    EXPECT_EQ(last.severity, Severity::Note);
    EXPECT_EQ(last.line, 1503u);
    EXPECT_EQ(last.sentence,
              "the check lists only the first 1000 problems of this dll.xml; 500 more were found");
}

// Hostile shapes: a deep nesting that a recursive reader would not survive,
// and end tags that each make a careless reader search the whole nesting
// (quadratic work would be 4e10 steps here, far past the test's time limit).
TEST(DllXmlCheckTest, DeepAndAdversarialInputsInLinearTime) {
    const std::size_t depth = 200000;
    std::string deep = kRoot;
    for (std::size_t i = 0; i < depth; ++i) {
        deep += "<a>";
    }
    for (std::size_t i = 0; i < depth; ++i) {
        deep += "</b>";
    }
    const CheckResult result = CheckDllXml(deep);
    // 200,000 end tags that close nothing and 200,001 elements left open.
    EXPECT_EQ(result.errors, 2 * depth + 1);
    EXPECT_FALSE(result.wellFormed);
    EXPECT_EQ(result.problems.front().sentence, "</b> closes no open element");

    std::string blocks = kRoot;
    for (int i = 0; i < 20000; ++i) {
        blocks += "<Launch.Addon><Name>x</Name>";
    }
    const CheckResult open = CheckDllXml(blocks);
    EXPECT_EQ(open.blocks.size(), 20000u);
    EXPECT_EQ(open.blocks[0].endedBy, BlockEnd::NextBlock);
    EXPECT_EQ(open.blocks[0].end, open.blocks[1].begin);
    EXPECT_EQ(open.blocks.back().endedBy, BlockEnd::EndOfFile);
}

}  // namespace
}  // namespace tavlo
