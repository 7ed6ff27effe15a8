#include "core/xml_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "core/text_rules.h"
#include "core/xml_characters.h"

namespace tavlo {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// ---------------------------------------------------------------------------
// Characters. A byte is one character of ISO-8859-1 (the letters of
// windows-1252's upper half count as XML counts their ISO-8859-1 twins).

enum : unsigned char {
    kIllegal = 1,    // no XML character: control codes other than TAB, LF and CR
    kSpace = 2,      // TAB, LF, CR, space
    kNameStart = 4,  // may begin a name
    kNameChar = 8,   // may stand in a name
    kTextStop = 16,  // ends a run of plain text: < & ] and the illegal bytes
    kWide = 32,      // begins a character of more than one byte (UTF-8)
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

// The name classes of the bytes in each reading: ISO-8859-1's as above (as
// libexpat reads that encoding), windows-1252's by the character each byte
// stands for, and in UTF-8 every byte beyond ASCII begins a character that
// is looked up whole.
std::array<unsigned char, 256> MakeNames(XmlEncoding encoding) {
    std::array<unsigned char, 256> names{};
    for (int c = 0; c < 256; ++c) {
        names[c] = kClasses[c] & (kNameStart | kNameChar);
        if (c < 0x80 || encoding == XmlEncoding::Latin1) {
            continue;
        }
        if (encoding == XmlEncoding::Utf8) {
            names[c] = kWide;
            continue;
        }
        switch (NameRoleOf(Windows1252Character(static_cast<unsigned char>(c)))) {
            case XmlNameRole::Begins:
                names[c] = kNameStart | kNameChar;
                break;
            case XmlNameRole::Follows:
                names[c] = kNameChar;
                break;
            case XmlNameRole::None:
                names[c] = 0;
                break;
        }
    }
    return names;
}

const std::array<unsigned char, 256> kLatin1Names = MakeNames(XmlEncoding::Latin1);
const std::array<unsigned char, 256> kWindows1252Names = MakeNames(XmlEncoding::Windows1252);
const std::array<unsigned char, 256> kUtf8Names = MakeNames(XmlEncoding::Utf8);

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

}  // namespace

std::optional<XmlEncoding> EncodingOfName(std::string_view name) {
    if (EqualsNoCase(name, "UTF-8")) {
        return XmlEncoding::Utf8;
    }
    if (EqualsNoCase(name, "windows-1252")) {
        return XmlEncoding::Windows1252;
    }
    if (name.size() >= 6 && EqualsNoCase(name.substr(0, 6), "UTF-16")) {
        return std::nullopt;
    }
    return XmlEncoding::Latin1;
}

void XmlReader::ReadAs(XmlEncoding encoding, bool byHeader) {
    encoding_ = encoding;
    encodingByHeader_ = byHeader;
    names_ = encoding == XmlEncoding::Utf8          ? kUtf8Names.data()
             : encoding == XmlEncoding::Windows1252 ? kWindows1252Names.data()
                                                    : kLatin1Names.data();
}

bool IsXmlSpace(unsigned char c) {
    return Is(c, kSpace);
}

std::string_view TrimXmlSpaces(std::string_view text) {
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

// The reader's steps below are marked inline so that the compiler folds them
// into Run's loop; as plain functions of their own the check of a large file
// takes about 5% longer.

void XmlReader::Run() {
    if (n_ == 0) {
        events_.Raise(ProblemKind::EmptyFile, 0);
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
        events_.Raise(ProblemKind::NoRoot, n_);
    }
}

// Outside every element: spaces, comments, instructions, the root.
inline void XmlReader::TopLevel() {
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
            events_.NotText(p_, s_[p_]);
        }
        if (!Is(s_[p_], kSpace)) {
            last = p_;
        }
        ++p_;
    }
    RawProblem& problem =
        events_.Raise(rootSeen_ ? ProblemKind::TextAfterRoot : ProblemKind::TextBeforeRoot, begin);
    problem.related = rootEndTag_;
    problem.other = std::string(rootName_);
    events_.Text(begin, last + 1, 0);
}

inline void XmlReader::Content() {
    const unsigned char c = s_[p_];
    if (c == '<') {
        Markup();
    } else if (c == '&') {
        const std::size_t begin = p_;
        p_ = Reference(p_);
        if (stack_.size() == 1) {
            events_.Text(begin, p_, 1);
        }
    } else {
        CharData();
    }
}

inline void XmlReader::CharData() {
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
                events_.Raise(ProblemKind::CdataEndInText, q);
            }
        } else {
            events_.NotText(q, s_[q]);
        }
        ++q;
    }
    p_ = q;
    Collect(t_.substr(begin, q - begin));
    if (stack_.size() == 1) {
        const std::string_view text = t_.substr(begin, q - begin);
        const std::string_view trimmed = TrimXmlSpaces(text);
        if (!trimmed.empty()) {
            const std::size_t from = begin + static_cast<std::size_t>(trimmed.data() - text.data());
            events_.Text(from, from + trimmed.size(), 1);
        }
    }
}

inline void XmlReader::Collect(std::string_view text) {
    if (stack_.size() == collectDepth_) {
        events_.Characters(text);
    }
}

// A reference at `at` (an "&"); returns where the text goes on.
inline std::size_t XmlReader::Reference(std::size_t at) {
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
            events_.Raise(ProblemKind::BadCharacterReference, at).what =
                std::string(t_.substr(at, q - at));
            Collect(t_.substr(at, q - at));
            return q;
        }
        ++q;
        if (!IsXmlChar(value)) {
            RawProblem& problem = events_.Raise(ProblemKind::BadCharacterReference, at);
            problem.what = std::string(t_.substr(at, q - at));
            problem.count = 1;  // complete, but names no allowed character
            Collect(t_.substr(at, q - at));
        } else {
            // The character in the file's own encoding, as a name reads it.
            std::string character = "?";
            if (encoding_ == XmlEncoding::Utf8) {
                character = Utf8Of(value);
            } else if (encoding_ == XmlEncoding::Latin1) {
                if (value < 0x100) {
                    character = std::string(1, static_cast<char>(value));
                }
            } else if (const std::optional<unsigned char> byte = Windows1252ByteOf(value)) {
                character = std::string(1, static_cast<char>(*byte));
            }
            Collect(character);
        }
        return q;
    }
    if (q < n_ && NameStartAt(q) != 0) {
        const std::size_t r = NameEnd(q);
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
                events_.Raise(ProblemKind::UnknownEntity, at).what = std::string(name);
                Collect(t_.substr(at, r + 1 - at));
            }
            return r + 1;
        }
    }
    events_.Raise(ProblemKind::BareAmpersand, at);
    Collect("&");
    return at + 1;
}

// Skips a tag that cannot be read to its ">" (taken) or to the next "<"
// (left), whichever comes first.
std::size_t XmlReader::Recover(std::size_t q, bool* empty) {
    while (q < n_ && s_[q] != '>' && s_[q] != '<') {
        if (Is(s_[q], kIllegal)) {
            events_.NotText(q, s_[q]);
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

inline bool XmlReader::StartsWith(std::size_t at, std::string_view what) const {
    return n_ - at >= what.size() && t_.compare(at, what.size(), what) == 0;
}

// The length of the character at q when it may begin a name (0 when not).
inline std::size_t XmlReader::NameStartAt(std::size_t q) const {
    const unsigned char c = names_[s_[q]];
    if ((c & kNameStart) != 0) {
        return 1;
    }
    return (c & kWide) != 0 ? WideNameChar(q, true) : 0;
}

// The length of the character at q when it may stand in a name.
inline std::size_t XmlReader::NameCharAt(std::size_t q) const {
    if (q >= n_) {
        return 0;
    }
    const unsigned char c = names_[s_[q]];
    if ((c & kNameChar) != 0) {
        return 1;
    }
    return (c & kWide) != 0 ? WideNameChar(q, false) : 0;
}

// Where the name characters from q on end.
inline std::size_t XmlReader::NameEnd(std::size_t q) const {
    while (q < n_) {
        const unsigned char c = names_[s_[q]];
        if ((c & kNameChar) != 0) {
            ++q;
            continue;
        }
        const std::size_t length = (c & kWide) != 0 ? WideNameChar(q, false) : 0;
        if (length == 0) {
            break;
        }
        q += length;
    }
    return q;
}

// A character of UTF-8 at q in a name: its length when it may begin one
// (begins) or stand in one, else 0.
std::size_t XmlReader::WideNameChar(std::size_t q, bool begins) const {
    const Utf8Character c = DecodeUtf8(s_ + q, n_ - q);
    if (c.length == 0) {
        return 0;
    }
    const XmlNameRole role = NameRoleOf(c.value);
    return role == XmlNameRole::Begins || (!begins && role == XmlNameRole::Follows) ? c.length : 0;
}

inline void XmlReader::Markup() {
    const std::size_t begin = p_;
    const unsigned char c = begin + 1 < n_ ? s_[begin + 1] : 0;
    if (begin + 1 < n_ && c == '!') {
        Bang(begin);
    } else if (begin + 1 < n_ && c == '?') {
        Instruction(begin);
    } else if (begin + 1 < n_ && c == '/') {
        EndTag(begin);
    } else if (begin + 1 < n_ && NameStartAt(begin + 1) != 0) {
        StartTag(begin);
    } else if (c == '\\' && BackslashEndTag(begin)) {
        return;
    } else {
        events_.Raise(ProblemKind::BareLessThan, begin);
        Collect("<");
        p_ = begin + 1;
        if (stack_.size() <= 1) {
            events_.Text(begin, p_, stack_.size());
        }
    }
}

// "<\Name>" written for "</Name>", where <Name> opened the innermost element
// on the same line: one slip, and the element ends there, so what follows
// stands where it was meant to. Anything else is a bare "<".
bool XmlReader::BackslashEndTag(std::size_t begin) {
    if (stack_.empty()) {
        return false;
    }
    const Open open = stack_.back();
    std::size_t q = begin + 2;
    if (!StartsWith(q, open.name)) {
        return false;
    }
    q += open.name.size();
    if (NameCharAt(q) != 0) {
        return false;
    }
    while (q < n_ && s_[q] == ' ') {
        ++q;
    }
    if (q >= n_ || s_[q] != '>') {
        return false;
    }
    for (std::size_t r = open.begin; r < begin; ++r) {
        if (s_[r] == '\n' || s_[r] == '\r') {
            return false;
        }
    }
    events_.Raise(ProblemKind::BackslashEndTag, begin).what = std::string(open.name);
    p_ = q + 1;
    CloseElement(open.name, begin, p_);
    return true;
}

void XmlReader::Bang(std::size_t begin) {
    if (StartsWith(begin, "<!--")) {
        Comment(begin);
    } else if (StartsWith(begin, "<![CDATA[")) {
        Cdata(begin);
    } else if (stack_.empty() && !rootSeen_ && StartsWith(begin, "<!DOCTYPE") && begin + 9 < n_ &&
               Is(s_[begin + 9], kSpace)) {
        Doctype(begin);
    } else {
        events_.Raise(ProblemKind::BadMarkup, begin);
        p_ = Recover(begin + 2);
        if (stack_.size() <= 1) {
            events_.Text(begin, p_, stack_.size());
        }
    }
}

// A comment ends at its "-->". One that holds "--" elsewhere (or ends with
// "--!>", as some installers write) is one fault there, and ends at the first
// ">" after that "--", so what follows it is read as it stands.
void XmlReader::Comment(std::size_t begin) {
    std::size_t q = begin + 4;
    std::size_t end = npos;
    bool closed = false;
    while (q < n_) {
        const unsigned char c = s_[q];
        if (c == '-' && q + 1 < n_ && s_[q + 1] == '-') {
            if (q + 2 < n_ && s_[q + 2] == '>') {
                end = q + 3;
                closed = true;
                break;
            }
            RawProblem& problem = events_.Raise(ProblemKind::DoubleHyphenInComment, q);
            if (StartsWith(q, "--!>")) {
                problem.what = "--!>";
            }
            const std::size_t close = t_.find('>', q + 2);
            for (std::size_t r = q + 2; r < (close == npos ? n_ : close); ++r) {
                if (Is(s_[r], kIllegal)) {
                    events_.NotText(r, s_[r]);
                }
            }
            if (close != npos) {
                end = close + 1;
                closed = true;
            }
            break;
        }
        if (Is(c, kIllegal)) {
            events_.NotText(q, s_[q]);
        }
        ++q;
    }
    if (!closed) {
        events_.Raise(ProblemKind::UnclosedComment, begin);
        end = n_;
    }
    p_ = end;
    if (stack_.size() <= 1) {
        events_.Piece(XmlPiece::Comment, begin, end, stack_.size(), {});
    }
}

void XmlReader::Cdata(std::size_t begin) {
    std::size_t q = begin + 9;
    std::size_t end = npos;
    while (q < n_) {
        const unsigned char c = s_[q];
        if (c == ']' && q + 2 < n_ && s_[q + 1] == ']' && s_[q + 2] == '>') {
            end = q + 3;
            break;
        }
        if (Is(c, kIllegal)) {
            events_.NotText(q, s_[q]);
        }
        ++q;
    }
    if (end == npos) {
        events_.Raise(ProblemKind::UnclosedCdata, begin);
        end = n_;
        Collect(t_.substr(begin + 9));
    } else {
        Collect(t_.substr(begin + 9, end - 3 - (begin + 9)));
    }
    if (stack_.empty()) {
        events_.Raise(ProblemKind::CdataOutsideRoot, begin);
    }
    p_ = end;
    if (stack_.size() <= 1) {
        events_.Text(begin, end, stack_.size());
    }
}

// Skipped as a whole: brackets of an internal subset, quoted texts and
// comments inside it are followed, nothing else.
void XmlReader::Doctype(std::size_t begin) {
    events_.Raise(ProblemKind::Doctype, begin);
    std::size_t q = begin + 9;
    std::size_t brackets = 0;
    unsigned char quote = 0;
    std::size_t end = n_;
    while (q < n_) {
        const unsigned char c = s_[q];
        if (Is(c, kIllegal)) {
            events_.NotText(q, s_[q]);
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
    events_.Piece(XmlPiece::Doctype, begin, end, 0, {});
}

void XmlReader::Instruction(std::size_t begin) {
    std::size_t q = begin + 2;
    if (q >= n_ || NameStartAt(q) == 0) {
        events_.Raise(ProblemKind::BadInstruction, begin);
        p_ = Recover(q);
        if (stack_.size() <= 1) {
            events_.Piece(XmlPiece::Instruction, begin, p_, stack_.size(), {});
        }
        return;
    }
    q = NameEnd(q);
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
                events_.NotText(r, s_[r]);
            }
        }
        if (end == npos) {
            events_.Raise(ProblemKind::UnclosedInstruction, begin).what = std::string(target);
            end = n_;
        }
    } else if (q + 1 < n_ && s_[q] == '?' && s_[q + 1] == '>') {
        end = q + 2;
        readable = true;
    } else if (q >= n_ || (q + 1 >= n_ && s_[q] == '?')) {
        events_.Raise(ProblemKind::UnclosedInstruction, begin).what = std::string(target);
        end = n_;
    } else {
        events_.Raise(ProblemKind::BadInstruction, q);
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
            events_.Raise(ProblemKind::MisplacedDeclaration, begin);
        }
    } else if (target.size() == 3 && EqualsNoCase(target, "xml")) {
        events_.Raise(ProblemKind::ReservedInstruction, begin).what = std::string(target);
    }
    p_ = end;
    if (stack_.size() <= 1) {
        events_.Piece(header ? XmlPiece::Header : XmlPiece::Instruction, begin, end, stack_.size(),
                      {});
    }
}

// One name="value" of the header. Values hold letters, digits, ".", "_"
// and "-" only.
XmlReader::Pseudo XmlReader::PseudoAttribute(std::size_t q, std::size_t end) const {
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
void XmlReader::Declaration(std::size_t q, std::size_t end) {
    auto bad = [this](std::size_t at) { events_.Raise(ProblemKind::BadDeclaration, at); };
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
        declaredEncoding_ = std::string(a.value);
        declaredEncodingAt_ = static_cast<std::size_t>(a.value.data() - t_.data());
        if (encodingByHeader_) {
            if (const std::optional<XmlEncoding> named = EncodingOfName(a.value)) {
                ReadAs(*named, true);
            }
        }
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

inline void XmlReader::EndTag(std::size_t begin) {
    const std::size_t q = begin + 2;
    if (q >= n_ || NameStartAt(q) == 0) {
        events_.Raise(ProblemKind::BadEndTag, begin);
        p_ = Recover(q);
        if (stack_.size() <= 1) {
            events_.Piece(XmlPiece::EndTag, begin, p_, stack_.size(), {});
        }
        return;
    }
    std::size_t r = NameEnd(q);
    const std::string_view name = t_.substr(q, r - q);
    while (r < n_ && Is(s_[r], kSpace)) {
        ++r;
    }
    std::size_t end = 0;
    if (r < n_ && s_[r] == '>') {
        end = r + 1;
    } else if (r >= n_ || s_[r] == '<') {
        events_.Raise(ProblemKind::UnclosedTag, begin).what = "/" + std::string(name);
        end = r;
    } else {
        events_.Raise(ProblemKind::MalformedTag, r).what = "/" + std::string(name);
        end = Recover(r);
    }
    p_ = end;
    CloseElement(name, begin, end);
}

inline void XmlReader::StartTag(std::size_t begin) {
    std::size_t q = NameEnd(begin + 1);
    const std::string_view name = t_.substr(begin + 1, q - begin - 1);
    events_.StartTagBegins(name, begin);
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
            events_.Raise(ProblemKind::UnclosedTag, begin).what = std::string(name);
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
        if (NameStartAt(q) == 0) {
            events_.Raise(ProblemKind::MalformedTag, q).what = std::string(name);
            end = Recover(q, &empty);
            break;
        }
        const std::size_t attributeBegin = q;
        q = NameEnd(q);
        const std::string_view attribute = t_.substr(attributeBegin, q - attributeBegin);
        auto raise = [&](ProblemKind kind) {
            RawProblem& problem = events_.Raise(kind, attributeBegin);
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
                events_.NotText(q, s_[q]);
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
    OpenElement(name, begin, end, empty);
}

inline bool XmlReader::IsRepeated(std::string_view attribute) {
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

inline void XmlReader::OpenElement(std::string_view name, std::size_t begin, std::size_t end,
                                   bool empty) {
    const std::size_t depth = stack_.size();
    bool firstRoot = false;
    if (depth == 0 && !rootSeen_) {
        rootSeen_ = true;
        rootName_ = name;
        firstRoot = true;
    }
    events_.ElementOpened(name, begin, end, depth, firstRoot);
    stack_.push_back(Open{name, begin});
    if (tracking_) {
        ++openNames_[name];
    }
    if (empty) {
        Pop(begin, end, BlockEnd::EndTag, {}, true);
    }
}

inline bool XmlReader::IsOpen(std::string_view name) {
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

inline void XmlReader::CloseElement(std::string_view name, std::size_t begin, std::size_t end) {
    if (stack_.empty()) {
        RawProblem& problem = events_.Raise(ProblemKind::StrayEndTag, begin);
        problem.what = std::string(name);
        problem.related = rootEndTag_;
        events_.Piece(XmlPiece::EndTag, begin, end, 0, name);
        return;
    }
    if (stack_.back().name == name) {
        Pop(begin, end, BlockEnd::EndTag, name);
        return;
    }
    if (!IsOpen(name) && EqualsNoCase(stack_.back().name, name)) {
        // A slip of letter case: the end tag is taken for the open
        // element's, so the elements after it stand where they are.
        RawProblem& problem = events_.Raise(ProblemKind::MismatchedEndTag, begin);
        problem.what = std::string(name);
        problem.other = std::string(stack_.back().name);
        problem.related = stack_.back().begin;
        Pop(begin, end, BlockEnd::EndTag, stack_.back().name);
        return;
    }
    if (!IsOpen(name)) {
        events_.Raise(ProblemKind::StrayEndTag, begin).what = std::string(name);
        if (stack_.size() <= 1) {
            events_.Piece(XmlPiece::EndTag, begin, end, stack_.size(), name);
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
inline void XmlReader::Pop(std::size_t tagBegin, std::size_t end, BlockEnd how,
                           std::string_view closer, bool selfClosed) {
    const Open open = stack_.back();
    stack_.pop_back();
    if (tracking_) {
        const auto found = openNames_.find(open.name);
        if (found != openNames_.end() && --found->second == 0) {
            openNames_.erase(found);
        }
    }
    events_.ElementClosed(open.name, open.begin, tagBegin, end, how, closer, selfClosed,
                          stack_.size());
    if (stack_.empty() && rootEndTag_ == npos) {
        rootEndTag_ = tagBegin;
    }
}

}  // namespace tavlo
