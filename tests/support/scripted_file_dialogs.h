#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog_backend.h"

namespace tavlo::test {

// File dialogs for tests: each dialog takes the next scripted answer, and
// what every dialog was given is recorded. An unscripted dialog fails the
// test and is cancelled.
class ScriptedFileDialogs : public FileDialogBackend {
public:
    // The record as a dialog found it.
    struct Call {
        bool save = false;
        std::uint32_t structSize = 0;
        std::uint32_t flags = 0;
        std::uint32_t filterIndex = 0;
        std::uint32_t maxFile = 0;
        std::uint32_t maxFileTitle = 0;
        std::intptr_t owner = 0;
        // Texts up to and including their first two NULs in a row; nothing
        // for a null field.
        std::optional<std::string> filterList;
        std::optional<std::string> initialDir;
        std::optional<std::string> defaultExt;
        // Up to its first NUL; nothing for a null field.
        std::optional<std::string> title;
        // The whole buffers, nMaxFile and nMaxFileTitle characters.
        std::string file;
        std::string fileTitle;
    };

    // The next dialog is cancelled (returns 0).
    void Cancel() { answers_.push_back({}); }
    // The next dialog writes file followed by one NUL at the start of the file
    // buffer (the rest stays as it was), title likewise into the title buffer
    // when given, and sets nFilterIndex when filterIndex is not 0.
    void Choose(std::string file, std::optional<std::string> title = std::nullopt,
                std::uint32_t filterIndex = 0) {
        answers_.push_back({true, std::move(file), std::move(title), filterIndex});
    }

    std::int32_t GetOpenFileName(FileDialogRecord& record) override;
    std::int32_t GetSaveFileName(FileDialogRecord& record) override;

    const std::vector<Call>& calls() const { return calls_; }
    std::size_t unusedAnswers() const { return answers_.size(); }

private:
    struct Answer {
        bool choose = false;
        std::string file;
        std::optional<std::string> title;
        std::uint32_t filterIndex = 0;
    };
    std::int32_t Show(FileDialogRecord& record, bool save);

    std::deque<Answer> answers_;
    std::vector<Call> calls_;
};

}  // namespace tavlo::test
