#include "platform/desktop_entry.h"

#include "core/text_rules.h"

namespace tavlo {
namespace {

std::string UnescapeValue(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[i + 1];
            const std::string_view from = "sntr\\";
            const std::string_view to = " \n\t\r\\";
            if (const std::size_t k = from.find(next); k != std::string_view::npos) {
                text.push_back(to[k]);
                ++i;
                continue;
            }
        }
        text.push_back(value[i]);
    }
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsFileFieldCode(char code) {
    return std::string_view("fFuU").find(code) != std::string_view::npos;
}

}  // namespace

DesktopEntry ParseDesktopEntry(std::string_view text) {
    DesktopEntry entry;
    bool inGroup = false;
    for (const std::string& line : SplitLines(text)) {
        const std::string_view content = TrimBlanks(line);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        if (content.front() == '[') {
            inGroup = content == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = content.find('=');
        if (!inGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = TrimBlanks(content.substr(0, equals));
        const std::string value = UnescapeValue(TrimBlanks(content.substr(equals + 1)));
        if (key == "Exec") {
            entry.exec = value;
        } else if (key == "Terminal") {
            entry.terminal = value == "true";
        } else if (key == "Hidden") {
            entry.hidden = value == "true";
        }
    }
    return entry;
}

std::optional<std::vector<std::string>> ExecArguments(std::string_view exec,
                                                      const std::string& file) {
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;
    bool inQuotes = false;
    bool filePlaced = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (inQuotes) {
            if (c == '"') {
                inQuotes = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                current.push_back(exec[++i]);
            } else {
                current.push_back(c);
            }
            continue;
        }
        if (c == ' ') {
            if (inArgument) {
                args.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
        } else if (c == '"') {
            inQuotes = true;
            inArgument = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            const char code = exec[++i];
            if (code == '%') {
                current.push_back('%');
                inArgument = true;
            } else if (IsFileFieldCode(code) && !filePlaced) {
                if (args.empty() && !inArgument) {
                    return std::nullopt;  // a field code cannot name the program
                }
                filePlaced = true;
                if (!file.empty()) {
                    current += file;
                    inArgument = true;
                }
            }
        } else {
            current.push_back(c);
            inArgument = true;
        }
    }
    if (inQuotes) {
        return std::nullopt;
    }
    if (inArgument) {
        args.push_back(std::move(current));
    }
    if (args.empty()) {
        return std::nullopt;
    }
    if (!filePlaced && !file.empty()) {
        args.push_back(file);
    }
    return args;
}

std::vector<std::string> ApplicationFolders(const std::string& home, const std::string& dataHome,
                                            const std::string& dataDirs) {
    std::vector<std::string> folders;
    const auto add = [&folders](std::string_view base) {
        if (!base.empty() && base.front() == '/') {
            while (!base.empty() && base.back() == '/') {
                base.remove_suffix(1);
            }
            folders.push_back(std::string(base) + "/applications");
        }
    };
    if (!dataHome.empty()) {
        add(dataHome);
    } else if (!home.empty()) {
        add(home + "/.local/share");
    }
    std::string_view dirs = dataDirs;
    if (dirs.empty()) {
        dirs = "/usr/local/share:/usr/share";
    }
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        add(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    return folders;
}

}  // namespace tavlo
