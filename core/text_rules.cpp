#include "core/text_rules.h"

#include <algorithm>

namespace tavlo {

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

char ToLowerAnsi(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') {
        return static_cast<char>(u + 32);
    }
    // Windows-1252: À..Þ except × lower-case by +32; Š, Œ, Ž and Ÿ have their
    // own small forms.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) {
        return static_cast<char>(u + 32);
    }
    switch (u) {
        case 0x8A:
            return static_cast<char>(0x9A);
        case 0x8C:
            return static_cast<char>(0x9C);
        case 0x8E:
            return static_cast<char>(0x9E);
        case 0x9F:
            return static_cast<char>(0xFF);
        default:
            return c;
    }
}

std::string ToLowerAnsi(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = ToLowerAnsi(c);
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ToLowerAnsi(x) == ToLowerAnsi(y);
           });
}

std::size_t Find(std::string_view text, std::string_view needle, std::size_t from) {
    if (from > text.size()) {
        return std::string::npos;
    }
    return text.find(needle, from);
}

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    if (from > text.size() || needle.size() > text.size() - from) {
        return std::string::npos;
    }
    const auto it =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), needle.begin(),
                    needle.end(), [](char x, char y) { return ToLowerAnsi(x) == ToLowerAnsi(y); });
    return it == text.end() && !needle.empty() ? std::string::npos
                                               : static_cast<std::size_t>(it - text.begin());
}

bool ContainsNoCase(std::string_view text, std::string_view needle) {
    return FindNoCase(text, needle) != std::string::npos;
}

namespace {

template <typename FindFn>
std::string ReplaceWith(std::string_view text, std::string_view what, std::string_view with,
                        FindFn find) {
    if (what.empty()) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = find(text, what, pos);
        if (hit == std::string::npos) {
            break;
        }
        out.append(text.substr(pos, hit - pos));
        out.append(with);
        pos = hit + what.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

std::string Replace(std::string_view text, std::string_view what, std::string_view with) {
    return ReplaceWith(text, what, with, [](std::string_view t, std::string_view w, std::size_t p) {
        return Find(t, w, p);
    });
}

std::string ReplaceNoCase(std::string_view text, std::string_view what, std::string_view with) {
    return ReplaceWith(text, what, with, [](std::string_view t, std::string_view w, std::size_t p) {
        return FindNoCase(t, w, p);
    });
}

std::string NumberToText(std::int64_t number) {
    return std::to_string(number);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
    return lines;
}

}  // namespace tavlo
