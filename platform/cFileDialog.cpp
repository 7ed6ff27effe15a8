#include "platform/cFileDialog.h"

#include <stdexcept>

#include "file_dialog_record.h"
#include "platform/file_dialog_text.h"

namespace tavlo {

cFileDialog::cFileDialog(FileDialogBackend& backend)
    : backend_(backend), record_(std::make_unique<FileDialogRecord>()) {
    record_->lStructSize = kFileDialogRecordSize;
    record_->nFilterIndex = 1;
}

cFileDialog::~cFileDialog() = default;

void cFileDialog::FileName(const std::string& sFilename) {
    if (sFilename.size() > kBufferSize) {
        throw std::invalid_argument("a file name may hold at most 1024 characters");
    }
    FileName_ = sFilename;
}

void cFileDialog::Filter(const std::string& sFilter) {
    if (sFilter.size() > kMaxFilterLength) {
        throw std::overflow_error("a filter may hold at most 32767 characters");
    }
    Filter_ = sFilter;
    filterList_ = FilterList(sFilter);
    record_->lpstrFilter = filterList_.c_str();
}

std::int32_t cFileDialog::FilterIndex() const {
    return static_cast<std::int32_t>(record_->nFilterIndex);
}

void cFileDialog::FilterIndex(std::int32_t lFilterIndex) {
    record_->nFilterIndex = static_cast<std::uint32_t>(lFilterIndex);
}

void cFileDialog::DefaultExt(const std::string& sDefaultExt) {
    DefaultExt_ = sDefaultExt;
    defaultExtText_ = sDefaultExt + std::string(2, '\0');
    record_->lpstrDefExt = defaultExtText_.c_str();
}

std::string cFileDialog::DialogTitle() const {
    return record_->lpstrTitle ? std::string(record_->lpstrTitle) : std::string();
}

void cFileDialog::DialogTitle(const std::string& vNewValue) {
    titleText_ = vNewValue;
    // An empty title leaves the field null, so the dialog shows its own title.
    record_->lpstrTitle = titleText_.empty() ? nullptr : titleText_.c_str();
}

std::intptr_t cFileDialog::hwnd() const {
    return OwnerOf(*record_);
}

void cFileDialog::hwnd(std::intptr_t vNewValue) {
    SetOwner(*record_, vNewValue);
}

void cFileDialog::InitDir(const std::string& vNewValue) {
    InitDir_ = vNewValue;
    initDirText_ = vNewValue + std::string(2, '\0');
    record_->lpstrInitialDir = initDirText_.c_str();
}

void cFileDialog::PrepareBuffers(std::size_t size) {
    // Both are built before either goes into the record, so a name that does
    // not fit leaves the record as it was.
    std::string file = NulPadded(FileName_, size);
    std::string title = NulPadded(FileTitle_, size);
    fileBuffer_ = std::move(file);
    titleBuffer_ = std::move(title);
    record_->lpstrFile = fileBuffer_.data();
    record_->nMaxFile = static_cast<std::uint32_t>(size);
    record_->lpstrFileTitle = titleBuffer_.data();
    record_->nMaxFileTitle = static_cast<std::uint32_t>(size);
}

void cFileDialog::ShowOpen() {
    const bool multiSelect = (flags_ & kOfnAllowMultiSelect) != 0;
    PrepareBuffers(multiSelect ? kMultiSelectBufferSize : kBufferSize);
    Cancel_ = false;
    record_->Flags = multiSelect ? flags_ | kOfnExplorer : flags_;

    if (backend_.GetOpenFileName(*record_) == 0) {
        Cancel_ = true;
        return;
    }
    // The buffers are read in the sizes they were made with, whatever the
    // dialog left in nMaxFile and nMaxFileTitle.
    if ((record_->Flags & kOfnAllowMultiSelect) != 0) {
        FileName_ = fileBuffer_;
    } else {
        FileName_ = TrimAtNull(fileBuffer_);
        FileTitle_ = TrimAtNull(titleBuffer_);
    }
}

void cFileDialog::ShowSave() {
    PrepareBuffers(kBufferSize);
    Cancel_ = false;
    record_->Flags = flags_;

    if (backend_.GetSaveFileName(*record_) == 0) {
        FileName_.clear();
        Cancel_ = true;
        return;
    }
    FileName_ = TrimAtNull(fileBuffer_);
}

void cFileDialog::ParseMultiFileName(std::string& sDir, std::vector<std::string>& sFiles,
                                     std::int32_t& lFileCount) const {
    if (lFileCount < 0) {
        throw std::invalid_argument("the file count is negative");
    }
    FileSelection selection = SplitFileSelection(FileName_, kFileDialogSeparator);
    sDir = std::move(selection.folder);
    if (!selection.several) {
        sFiles = std::move(selection.files);
        lFileCount = 1;
        return;
    }
    for (std::string& file : selection.files) {
        ++lFileCount;
        sFiles.resize(static_cast<std::size_t>(lFileCount));
        sFiles.back() = std::move(file);
    }
}

std::string cFileDialog::TrimAtNull(const std::string& text) {
    return TextBeforeNul(text);
}

}  // namespace tavlo
