#include "core/steam_library_folders.h"

#include <cstddef>

#include "core/text_rules.h"

namespace tavlo {
namespace {

enum class TokenKind { End, Open, Close, Text, Condition };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    bool unterminated = false;  // a quoted text that the file ends inside
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The character a backslash and c stand for; 0 when c begins no escape.
char Escaped(char c) {
    switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        case 'b':
            return '\b';
        case 'r':
            return '\r';
        case 'f':
            return '\f';
        case 'a':
            return '\a';
        case '\\':
        case '?':
        case '\'':
        case '"':
            return c;
        default:
            return 0;
    }
}

class Tokens {
public:
    explicit Tokens(std::string_view text) : t_(text) {}

    Token Next() {
        SkipSpacesAndComments();
        Token token;
        if (at_ >= t_.size()) {
            return token;
        }
        const char c = t_[at_];
        if (c == '{' || c == '}') {
            ++at_;
            token.kind = c == '{' ? TokenKind::Open : TokenKind::Close;
            return token;
        }
        token.kind = TokenKind::Text;
        if (c == '"') {
            ReadQuoted(token);
            return token;
        }
        const std::size_t begin = at_;
        while (at_ < t_.size() && !IsSpace(t_[at_]) && t_[at_] != '{' && t_[at_] != '}' &&
               t_[at_] != '"') {
            ++at_;
        }
        token.text = std::string(t_.substr(begin, at_ - begin));
        // A condition such as [$WIN32] after a key or a value: which system
        // it holds for. Steam's own list has none; it is passed over.
        if (token.text.size() >= 2 && token.text.front() == '[' && token.text.back() == ']') {
            token.kind = TokenKind::Condition;
        }
        return token;
    }

private:
    void SkipSpacesAndComments() {
        while (at_ < t_.size()) {
            if (IsSpace(t_[at_])) {
                ++at_;
            } else if (t_.compare(at_, 2, "//") == 0) {
                const std::size_t end = t_.find('\n', at_);
                at_ = end == std::string_view::npos ? t_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    void ReadQuoted(Token& token) {
        ++at_;  // the opening quote
        while (at_ < t_.size()) {
            const char c = t_[at_++];
            if (c == '"') {
                return;
            }
            if (c == '\\' && at_ < t_.size()) {
                if (const char escaped = Escaped(t_[at_])) {
                    token.text += escaped;
                    ++at_;
                    continue;
                }
            }
            token.text += c;
        }
        token.unterminated = true;
    }

    std::string_view t_;
    std::size_t at_ = 0;
};

bool IsNumber(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (const char c : key) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// What an open block is to the reader; only the two levels below the root
// matter.
enum class Level { Root, Entry, Other };

}  // namespace

SteamLibraryList ReadSteamLibraryList(std::string_view text) {
    SteamLibraryList list;
    const auto add = [&list](std::string path) {
        if (path.empty()) {
            return;
        }
        if (path.find('\0') != std::string::npos) {
            list.damaged = true;  // no folder's name holds a NUL
            return;
        }
        list.paths.push_back(std::move(path));
    };

    Tokens tokens(text);
    // The kinds of the blocks open at depth 1 and 2; deeper ones only count.
    std::size_t depth = 0;
    Level levels[2] = {Level::Other, Level::Other};
    bool rootRead = false;
    bool entryHasPath = false;
    bool keyPending = false;
    std::string key;
    for (;;) {
        Token token = tokens.Next();
        if (token.unterminated) {
            list.damaged = true;
            break;
        }
        if (token.kind == TokenKind::Condition) {
            continue;
        }
        if (token.kind == TokenKind::End) {
            break;
        }
        if (rootRead) {
            list.damaged = true;  // something after the root's block
            break;
        }
        if (!keyPending) {
            if (token.kind == TokenKind::Open) {
                list.damaged = true;  // a block without a key
                break;
            }
            if (token.kind == TokenKind::Close) {
                --depth;
                if (depth == 0) {
                    rootRead = true;
                }
                continue;
            }
            key = std::move(token.text);
            keyPending = true;
            continue;
        }
        keyPending = false;
        if (token.kind == TokenKind::Close) {
            list.damaged = true;  // a key without a value
            break;
        }
        if (token.kind == TokenKind::Open) {
            Level level = Level::Other;
            if (depth == 0) {
                if (!EqualsNoCase(key, "libraryfolders")) {
                    list.damaged = true;  // not Steam's list of libraries
                    break;
                }
                level = Level::Root;
            } else if (depth == 1 && IsNumber(key)) {
                level = Level::Entry;
                entryHasPath = false;
            }
            if (depth < 2) {
                levels[depth] = level;
            }
            ++depth;
            continue;
        }
        if (depth == 0) {
            list.damaged = true;  // a value outside the root's block
            break;
        }
        if (depth == 1 && IsNumber(key)) {
            add(std::move(token.text));  // the old form: the number's value is the folder
        } else if (depth == 2 && levels[1] == Level::Entry && !entryHasPath &&
                   EqualsNoCase(key, "path")) {
            entryHasPath = true;
            add(std::move(token.text));
        }
    }
    if (keyPending || depth != 0 || !rootRead) {
        list.damaged = true;
    }
    return list;
}

}  // namespace tavlo
