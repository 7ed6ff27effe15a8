#include "core/trust_list.h"

#include <algorithm>
#include <span>

#include "core/simulator_places.h"
#include "core/text_rules.h"

namespace tavlo {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A whole number written with an optional sign and digits only.
TrustChoice ChoiceOf(std::string_view value) {
    bool negative = false;
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    if (value.empty() ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return TrustChoice::Unknown;
    }
    if (std::all_of(value.begin(), value.end(), [](char c) { return c == '0'; })) {
        return TrustChoice::Unknown;
    }
    return negative ? TrustChoice::NotTrusted : TrustChoice::Trusted;
}

// "path.letters=value": the value after the last "=", the key after the last
// "." before it. False for a line of another shape.
bool ReadModuleLine(std::string_view text, TrustLine& line) {
    const std::size_t equals = text.rfind('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view name = TrimBlanks(text.substr(0, equals));
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
        return false;
    }
    const std::string_view key = name.substr(dot + 1);
    if (!std::all_of(key.begin(), key.end(), IsLetter)) {
        return false;
    }
    // A module is a file with an extension (.dll, .gau, .exe): without one
    // the letters after the last "." are the file's extension, not a key.
    const std::string_view module = name.substr(0, dot);
    const std::size_t fileName = module.find_last_of("\\/");
    const std::size_t extension = module.rfind('.');
    if (extension == std::string_view::npos ||
        (fileName != std::string_view::npos && extension < fileName)) {
        return false;
    }
    const std::string_view value = TrimBlanks(text.substr(equals + 1));
    line.module = std::string(name.substr(0, dot));
    line.key = std::string(key);
    line.value = std::string(value);
    line.choice = ChoiceOf(value);
    return true;
}

// "[name]" with blanks around it and inside the brackets: the name, or none.
std::optional<std::string_view> SectionName(std::string_view text) {
    text = TrimBlanks(text);
    if (text.size() < 2 || text.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return TrimBlanks(text.substr(1, close - 1));
}

char FoldPathCharacter(char c) {
    return c == '/' ? '\\' : ToLowerAnsi(c);
}

std::vector<std::string_view> FolderNames(std::string_view folder) {
    std::vector<std::string_view> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/' || folder[i] == '\\') {
            if (i > start) {
                names.push_back(folder.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return names;
}

bool EndsWithFolders(const std::vector<std::string_view>& names,
                     std::span<const std::string_view> folders) {
    if (folders.empty() || folders.size() > names.size()) {
        return false;
    }
    const std::size_t from = names.size() - folders.size();
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (!EqualsNoCase(names[from + i], folders[i])) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> ExistingBeside(FileSystem& fs, const std::string& folder,
                                          std::string_view name) {
    try {
        const std::string path = JoinPath(fs, folder, fs.MatchName(folder, std::string(name)));
        if (fs.Exists(path)) {
            return path;
        }
    } catch (const FileError&) {
    }
    return std::nullopt;
}

}  // namespace

std::vector<TrustLine> ReadTrustList(std::string_view cfg) {
    std::vector<TrustLine> lines;
    bool inTrusted = false;
    std::size_t number = 1;
    std::size_t begin = 0;
    // A UTF-8 byte-order mark is no part of the first line's text.
    if (cfg.substr(0, 3) == "\xEF\xBB\xBF") {
        begin = 3;
    }
    while (begin < cfg.size()) {
        std::size_t textEnd = cfg.find_first_of("\r\n", begin);
        std::size_t end = cfg.size();
        if (textEnd == std::string_view::npos) {
            textEnd = cfg.size();
        } else {
            end = textEnd + 1;
            if (cfg[textEnd] == '\r' && end < cfg.size() && cfg[end] == '\n') {
                ++end;
            }
        }
        const std::string_view text = cfg.substr(begin, textEnd - begin);
        if (const auto section = SectionName(text)) {
            inTrusted = EqualsNoCase(*section, kTrustListSection);
        } else if (inTrusted) {
            TrustLine line;
            const std::string_view trimmed = TrimBlanks(text);
            if (!trimmed.empty() && trimmed.front() != ';' && ReadModuleLine(text, line)) {
                line.begin = begin;
                line.end = end;
                line.line = number;
                lines.push_back(std::move(line));
            }
        }
        begin = end;
        ++number;
    }
    return lines;
}

std::string FoldedModulePath(std::string_view path) {
    std::string folded(path);
    for (char& c : folded) {
        c = FoldPathCharacter(c);
    }
    return folded;
}

bool SameModulePath(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldPathCharacter(x) == FoldPathCharacter(y);
           });
}

std::optional<TrustLine> DistrustOf(const std::vector<TrustLine>& lines,
                                    std::string_view modulePath) {
    for (const TrustLine& line : lines) {
        if (line.choice == TrustChoice::NotTrusted && SameModulePath(line.module, modulePath)) {
            return line;
        }
    }
    return std::nullopt;
}

std::string WithoutTrustLine(std::string_view cfg, const TrustLine& line) {
    const std::size_t begin = std::min(line.begin, cfg.size());
    const std::size_t end = std::clamp(line.end, begin, cfg.size());
    std::string out(cfg.substr(0, begin));
    out += cfg.substr(end);
    return out;
}

const SimulatorPlace* PlaceEndingFolder(std::string_view folder) {
    const std::vector<std::string_view> names = FolderNames(folder);
    for (const SimulatorPlace& place : SimulatorPlaces()) {
        if (EndsWithFolders(names, place.folder)) {
            return &place;
        }
    }
    return nullptr;
}

std::optional<std::string> TrustListPathIn(FileSystem& fs, const std::string& folder,
                                           const SimulatorPlace* place) {
    if (place) {
        if (place->cfgFile.empty()) {
            return std::nullopt;
        }
        return ExistingBeside(fs, folder, place->cfgFile);
    }
    std::vector<std::string_view> tried;
    for (const SimulatorPlace& known : SimulatorPlaces()) {
        if (known.cfgFile.empty() ||
            std::find(tried.begin(), tried.end(), known.cfgFile) != tried.end()) {
            continue;
        }
        tried.push_back(known.cfgFile);
        if (auto path = ExistingBeside(fs, folder, known.cfgFile)) {
            return path;
        }
    }
    return std::nullopt;
}

std::optional<std::string> TrustListPathFor(FileSystem& fs, const std::string& launchFilePath) {
    const std::string folder = FolderOf(fs, launchFilePath);
    return TrustListPathIn(fs, folder, PlaceEndingFolder(folder));
}

}  // namespace tavlo
