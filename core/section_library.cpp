#include "core/section_library.h"

#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/text_rules.h"

namespace tavlo {
namespace {

// A section file is read eight bytes at a time: most bytes of a line stay as
// they are, and the ones that matter (TAB, LF and CR) are all below 14.
using Word = std::uint64_t;
constexpr Word kOnes = 0x0101010101010101ULL;
constexpr Word kHighBits = 0x8080808080808080ULL;
constexpr unsigned char kAboveLineBytes = 0x0E;

// Eight bytes, the first one in the lowest bits on any machine.
Word LoadWord(const char* p) {
    Word w = 0;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        Word swapped = 0;
        for (int i = 0; i < 8; ++i) {
            swapped = (swapped << 8) | ((w >> (8 * i)) & 0xFF);
        }
        w = swapped;
    }
    return w;
}

// The high bit of each byte of w that is below limit (at most 128). The
// lowest bit set is exact; a borrow may set bits above it.
constexpr Word BytesBelow(Word w, unsigned char limit) {
    return (w - kOnes * limit) & ~w & kHighBits;
}

bool IsLineByte(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

// The bytes at s are letters, small ones in any letter case. In the code page
// only 'A' to 'Z' lower-case to ASCII letters, so a byte with 0x20 ORed in
// equals a small letter exactly when it is that letter in either case.
bool LettersAt(const char* s, std::string_view letters) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) | 0x20) != static_cast<unsigned char>(letters[i])) {
            return false;
        }
    }
    return true;
}

constexpr std::string_view kBeforeDot = "launch";
constexpr std::string_view kAfterDot = "addon";

// "Launch.Addon" in any letter case with its '.' at dot, all of it between
// first and end.
bool LaunchAddonAt(const char* first, const char* dot, const char* end) {
    return *dot == '.' && static_cast<std::size_t>(dot - first) >= kBeforeDot.size() &&
           static_cast<std::size_t>(end - dot) > kAfterDot.size() &&
           LettersAt(dot + 1, kAfterDot) && LettersAt(dot - kBeforeDot.size(), kBeforeDot);
}

// ContainsNoCase(line, "Launch.Addon"), looking only where a '.' stands.
bool MentionsLaunchAddon(const char* line, std::size_t size) {
    const char* const end = line + size;
    for (const char* dot = line; dot != end; ++dot) {
        dot = static_cast<const char*>(std::memchr(dot, '.', static_cast<std::size_t>(end - dot)));
        if (dot == nullptr) {
            return false;
        }
        if (LaunchAddonAt(line, dot, end)) {
            return true;
        }
    }
    return false;
}

// The first TAB, LF or CR at or after p, or end. With kFindName, mentions is
// set when "Launch.Addon" (any letter case) stands between line and that byte.
// The letters of the name are never TAB, LF or CR, so a name around a '.'
// before that byte lies wholly before it; the words are searched for a '.'
// followed by 'A' or 'a', which text seldom holds.
template <bool kFindName>
char* FindLineByte(char* p, char* end, const char* line, bool& mentions) {
    constexpr Word kDots = kOnes * static_cast<unsigned char>('.');
    constexpr Word kCase = kOnes * 0x20;
    constexpr Word kSmallA = kOnes * static_cast<unsigned char>('a');
    while (end - p > 8) {
        const Word w = LoadWord(p);
        const Word below = BytesBelow(w, kAboveLineBytes);
        if constexpr (kFindName) {
            Word dots =
                BytesBelow(w ^ kDots, 1) & BytesBelow((LoadWord(p + 1) | kCase) ^ kSmallA, 1);
            if (dots != 0) {
                if (below != 0) {
                    dots &=
                        (below & (~below + 1)) - 1;  // only those before the first byte below 14
                }
                for (; dots != 0; dots &= dots - 1) {
                    mentions = mentions || LaunchAddonAt(line, p + std::countr_zero(dots) / 8, end);
                }
            }
        }
        if (below == 0) {
            p += 8;
            continue;
        }
        p += std::countr_zero(below) / 8;
        if (IsLineByte(*p)) {
            return p;
        }
        ++p;  // another control character, kept as part of the line
    }
    for (; p != end && !IsLineByte(*p); ++p) {
        if constexpr (kFindName) {
            mentions = mentions || LaunchAddonAt(line, p, end);
        }
    }
    return p;
}

// Line ends, and the TABs and spaces that begin a line: none of them is kept.
char* SkipDropped(char* p, char* end) {
    // Most often CR LF and the next line's two TABs.
    if (end - p > 4 && std::memcmp(p, "\r\n\t\t", 4) == 0 && p[4] != ' ' && !IsLineByte(p[4])) {
        return p + 4;
    }
    while (p != end && (*p == ' ' || IsLineByte(*p))) {
        ++p;
    }
    return p;
}

// Writes TABs, the line and CR LF at to and gives the end of what it wrote.
// The line may lie anywhere in [to, to + tabs + size + 2).
char* PutLine(char* to, std::size_t tabs, const char* line, std::size_t size) {
    if (to + tabs != line) {
        std::memmove(to + tabs, line, size);
    }
    to[0] = '\t';
    if (tabs == 2) {
        to[1] = '\t';
    }
    to += tabs + size;
    std::memcpy(to, "\r\n", 2);
    return to + 2;
}

// A text holds more than it needs to when an eighth of it is spare.
void ShrinkWhenSpare(std::string& text) {
    if (text.capacity() - text.size() > text.size() / 8) {
        text.shrink_to_fit();
    }
}

// The normalised layout, made in one pass over the bytes of text and written
// over them: a line's result goes where the bytes already read were (its own
// and those of the lines before). Only when it would reach past them does the
// rest go into a new text.
std::string Normalise(std::string text) {
    char* const begin = text.data();
    char* const end = begin + text.size();
    char* out = begin;
    std::string grown;
    char* grownOut = nullptr;  // set once the result has moved to grown

    char* p = SkipDropped(begin, end);
    while (p != end) {
        // The line from its first kept byte, its TABs taken out where it lies
        // and its trailing spaces trimmed.
        char* const line = p;
        bool mentions = false;
        char* lineEnd = FindLineByte<true>(p, end, line, mentions);
        char* kept = lineEnd;
        const bool hasTabs = lineEnd != end && *lineEnd == '\t';
        while (lineEnd != end && *lineEnd == '\t') {
            char* const from = lineEnd + 1;
            lineEnd = FindLineByte<false>(from, end, line, mentions);
            const auto run = static_cast<std::size_t>(lineEnd - from);
            std::memmove(kept, from, run);
            kept += run;
        }
        while (kept != line && kept[-1] == ' ') {
            --kept;
        }
        const auto size = static_cast<std::size_t>(kept - line);
        p = SkipDropped(lineEnd, end);
        if (size <= 5) {
            continue;
        }
        // Taking the TABs out may have joined the name.
        if (hasTabs) {
            mentions = MentionsLaunchAddon(line, size);
        }
        const std::size_t tabs = mentions ? 1 : 2;

        if (grownOut == nullptr && out + tabs + size + 2 > p) {
            // Room for all that is left: a kept line of n > 5 bytes stands
            // for at least n + 1 bytes of text (the last one for n) and
            // becomes at most n + 4.
            const auto done = static_cast<std::size_t>(out - begin);
            const auto left = static_cast<std::size_t>(end - line);
            grown.resize(done + left + left / 2 + 8);
            std::memcpy(grown.data(), begin, done);
            grownOut = grown.data() + done;
        }
        if (grownOut != nullptr) {
            grownOut = PutLine(grownOut, tabs, line, size);
        } else {
            out = PutLine(out, tabs, line, size);
        }
    }
    if (grownOut != nullptr) {
        grown.resize(static_cast<std::size_t>(grownOut - grown.data()));
        ShrinkWhenSpare(grown);
        return grown;
    }
    text.resize(static_cast<std::size_t>(out - begin));
    ShrinkWhenSpare(text);
    return text;
}

// Normalises the texts of large files on helper threads while the caller
// reads the next files, so a library of large files costs little more than
// reading it. Only the caller's thread touches the table: a helper hands its
// text back, and the caller stores it on its next call. Small texts are not
// worth a thread and are normalised by the caller.
class TextNormalisers {
public:
    explicit TextNormalisers(SectionTable& table) : table_(table) {}
    ~TextNormalisers() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        work_.notify_all();
        for (std::thread& helper : helpers_) {
            helper.join();
        }
    }
    TextNormalisers(const TextNormalisers&) = delete;
    TextNormalisers& operator=(const TextNormalisers&) = delete;

    // True when a text of that size goes to a helper.
    bool TakesLater(std::size_t size) {
        constexpr std::size_t kLargeText = 128 * 1024;
        return size >= kLargeText && StartHelpers();
    }

    // The text of slot, normalised by a helper, or by the caller when the
    // helpers have enough waiting.
    void Add(std::size_t slot, std::string text) {
        std::unique_lock<std::mutex> lock(mutex_);
        StoreDone();
        if (waiting_.size() < 2 * helpers_.size()) {
            waiting_.push_back(Job{slot, std::move(text)});
            lock.unlock();
            work_.notify_one();
            return;
        }
        lock.unlock();
        table_.entries[slot].text = Normalise(std::move(text));
    }

    // Waits for the helpers and stores their texts; throws what a helper threw.
    void Finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return waiting_.empty() && busy_ == 0; });
        StoreDone();
        if (failure_) {
            std::rethrow_exception(std::exchange(failure_, nullptr));
        }
    }

private:
    struct Job {
        std::size_t slot;
        std::string text;
    };

    bool StartHelpers() {
        if (helpers_.empty() && !tried_) {
            tried_ = true;
            const unsigned cores = std::thread::hardware_concurrency();
            const unsigned count = cores > 1 ? std::min(3U, cores - 1) : 0;
            try {
                for (unsigned n = 0; n < count; ++n) {
                    helpers_.emplace_back([this] { Help(); });
                }
            } catch (const std::system_error&) {
                // Fewer helpers, or none: the caller does the rest.
            }
        }
        return !helpers_.empty();
    }

    void Help() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
            if (waiting_.empty()) {
                return;
            }
            Job job = std::move(waiting_.front());
            waiting_.pop_front();
            ++busy_;
            lock.unlock();
            std::exception_ptr failure;
            try {
                job.text = Normalise(std::move(job.text));
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure && !failure_) {
                failure_ = failure;
            } else if (!failure) {
                done_.push_back(std::move(job));
            }
            --busy_;
            idle_.notify_all();
        }
    }

    // Under the lock, on the caller's thread.
    void StoreDone() {
        for (Job& job : done_) {
            table_.entries[job.slot].text = std::move(job.text);
        }
        done_.clear();
    }

    SectionTable& table_;
    std::vector<std::thread> helpers_;
    bool tried_ = false;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<Job> waiting_;
    std::vector<Job> done_;
    int busy_ = 0;
    bool closing_ = false;
    std::exception_ptr failure_;
};

}  // namespace

std::string NormaliseSectionText(std::string_view fileText) {
    return Normalise(std::string(fileText));
}

std::string SectionNameFromFileName(std::string_view fileName, bool extractMode) {
    return ReplaceNoCase(fileName, LibraryExtension(extractMode), "");
}

void LoadSectionFiles(SectionTable& table, FileSystem& fs, const std::string& appFolder,
                      bool extractMode, const std::function<void(const std::string&)>& appendItem) {
    TextNormalisers normalisers(table);
    std::int16_t i = 0;
    try {
        for (const std::string& file :
             fs.ListByExtension(appFolder, LibraryExtension(extractMode))) {
            std::string text = fs.ReadAll(JoinPath(fs, appFolder, file));
            const bool later = normalisers.TakesLater(text.size());
            if (!later) {
                text = Normalise(std::move(text));
            }
            std::string name = SectionNameFromFileName(file, extractMode);
            appendItem(name);
            if (i == SectionTable::kSlots) {
                throw SectionTableFull();
            }
            const auto slot = static_cast<std::size_t>(i);
            table.entries[slot].name = std::move(name);
            if (later) {
                normalisers.Add(slot, std::move(text));
            } else {
                table.entries[slot].text = std::move(text);
            }
            ++i;
        }
        normalisers.Finish();
    } catch (...) {
        // The files before the one that failed keep their slots, texts and all.
        try {
            normalisers.Finish();
        } catch (...) {
        }
        throw;
    }
    table.count = i;
}

std::string FindSectionText(const SectionTable& table, std::string_view name) {
    for (int i = 0; i < table.count; ++i) {
        if (table.entries[static_cast<std::size_t>(i)].name == name) {
            return table.entries[static_cast<std::size_t>(i)].text;
        }
    }
    return {};
}

}  // namespace tavlo
