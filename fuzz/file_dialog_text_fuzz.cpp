// The texts of the file dialogs: a filter becomes the dialog's list, and the
// buffer an open dialog leaves splits into a folder and names that give the
// buffer back (ParseMultiFileName).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "file_dialog_record.h"
#include "fuzz/confined_file_system.h"
#include "platform/cFileDialog.h"
#include "platform/file_dialog_text.h"

using tavlo::fuzz::Require;

namespace {

// An open dialog that leaves the fuzzer's bytes in the file buffer.
class FuzzedDialog : public tavlo::FileDialogBackend {
public:
    explicit FuzzedDialog(std::string_view buffer) : buffer_(buffer) {}
    std::int32_t GetOpenFileName(tavlo::FileDialogRecord& record) override {
        const std::size_t n = std::min<std::size_t>(buffer_.size(), record.nMaxFile);
        std::memcpy(record.lpstrFile, buffer_.data(), n);
        return 1;
    }
    std::int32_t GetSaveFileName(tavlo::FileDialogRecord&) override { return 0; }

private:
    std::string_view buffer_;
};

void CheckFilterList(std::string_view filter) {
    const std::string list = tavlo::FilterList(filter);
    Require(list.size() == filter.size() + 2 && list[filter.size()] == '\0' &&
                list[filter.size() + 1] == '\0',
            "the filter list ends with two NULs");
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const bool separator = filter[i] == '|' || filter[i] == ':';
        Require(separator ? list[i] == '\0' : list[i] == filter[i],
                "bars and colons become NULs, every other character stays");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte: how many names the list holds already, and whether the
    // rest is taken as a filter as well.
    const auto existing = static_cast<std::int32_t>(data[0] % 4);
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 4) {
        CheckFilterList(rest);
    }

    FuzzedDialog backend(rest);
    tavlo::cFileDialog dialog(backend);
    dialog.flags(tavlo::kOfnAllowMultiSelect);
    dialog.ShowOpen();
    Require(!dialog.Cancel(), "a dialog that returns a choice is not cancelled");

    std::string dir = "unchanged";
    std::vector<std::string> files(static_cast<std::size_t>(existing), "earlier");
    std::int32_t count = existing;
    try {
        dialog.ParseMultiFileName(dir, files, count);
    } catch (const std::invalid_argument&) {
        Require(dialog.FileName().find(std::string_view("\0\0", 2)) == std::string::npos,
                "only a buffer without two NULs in a row is refused");
        Require(dir == "unchanged" && count == existing &&
                    files.size() == static_cast<std::size_t>(existing),
                "a refused buffer changes nothing");
        return 0;
    }
    const std::string& buffer = dialog.FileName();
    const std::string head = buffer.substr(0, buffer.find(std::string_view("\0\0", 2)));
    if (head.find('\0') == std::string::npos) {
        Require(count == 1 && files.size() == 1, "one file gives one name");
        Require(dir + files[0] == head, "one file is its folder and its name");
        Require(dir.empty() || dir.back() == tavlo::kFileDialogSeparator,
                "the folder of one file ends with its separator");
        Require(files[0].find(tavlo::kFileDialogSeparator) == std::string::npos,
                "the name of one file holds no separator");
        return 0;
    }
    Require(count == static_cast<std::int32_t>(files.size()), "the count is the list's size");
    Require(count > existing, "several files add at least one name");
    std::string rebuilt = dir;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i < static_cast<std::size_t>(existing)) {
            Require(files[i] == "earlier", "names already in the list stay");
            continue;
        }
        rebuilt += '\0';
        rebuilt += files[i];
    }
    Require(rebuilt == head, "the folder and the names give the buffer back");
    return 0;
}
