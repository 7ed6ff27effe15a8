#include "tests/support/scripted_file_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "file_dialog_record.h"

namespace tavlo::test {
namespace {

std::optional<std::string> NulNulList(const char* text) {
    if (!text) {
        return std::nullopt;
    }
    std::size_t n = 0;
    while (text[n] != '\0' || text[n + 1] != '\0') {
        ++n;
    }
    return std::string(text, n + 2);
}

void WriteInto(char* buffer, std::uint32_t size, const std::string& text) {
    if (text.size() + 1 > size) {
        ADD_FAILURE() << "the answer does not fit the dialog's buffer of " << size;
        return;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

}  // namespace

std::int32_t ScriptedFileDialogs::GetOpenFileName(FileDialogRecord& record) {
    return Show(record, false);
}

std::int32_t ScriptedFileDialogs::GetSaveFileName(FileDialogRecord& record) {
    return Show(record, true);
}

std::int32_t ScriptedFileDialogs::Show(FileDialogRecord& record, bool save) {
    Call call;
    call.save = save;
    call.structSize = record.lStructSize;
    call.flags = record.Flags;
    call.filterIndex = record.nFilterIndex;
    call.maxFile = record.nMaxFile;
    call.maxFileTitle = record.nMaxFileTitle;
    call.owner = OwnerOf(record);
    call.filterList = NulNulList(record.lpstrFilter);
    call.initialDir = NulNulList(record.lpstrInitialDir);
    call.defaultExt = NulNulList(record.lpstrDefExt);
    if (record.lpstrTitle) {
        call.title = record.lpstrTitle;
    }
    if (record.lpstrFile) {
        call.file.assign(record.lpstrFile, record.nMaxFile);
    }
    if (record.lpstrFileTitle) {
        call.fileTitle.assign(record.lpstrFileTitle, record.nMaxFileTitle);
    }
    calls_.push_back(call);

    if (answers_.empty()) {
        ADD_FAILURE() << "unscripted " << (save ? "save" : "open") << " dialog";
        return 0;
    }
    const Answer answer = answers_.front();
    answers_.pop_front();
    if (!answer.choose) {
        return 0;
    }
    WriteInto(record.lpstrFile, record.nMaxFile, answer.file);
    if (answer.title) {
        WriteInto(record.lpstrFileTitle, record.nMaxFileTitle, *answer.title);
    }
    if (answer.filterIndex != 0) {
        record.nFilterIndex = answer.filterIndex;
    }
    return 1;
}

}  // namespace tavlo::test
