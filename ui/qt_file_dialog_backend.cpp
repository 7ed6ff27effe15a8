#include "ui/qt_file_dialog_backend.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <cstring>
#include <string>
#include <vector>

#include "file_dialog_record.h"
#include "platform/file_dialog_text.h"
#include "ui/ansi_text.h"

namespace tavlo {
namespace {

constexpr std::uint32_t kAllowMultiSelect = 0x200;

// A Windows pattern as a Qt wildcard: letters in either case, "*.*" for all.
QString QtPattern(const QString& pattern) {
    if (pattern == QLatin1String("*.*")) {
        return QStringLiteral("*");
    }
    QString wildcard;
    for (const QChar c : pattern) {
        const char latin = c.toLatin1();
        if ((latin >= 'a' && latin <= 'z') || (latin >= 'A' && latin <= 'Z')) {
            wildcard += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        } else {
            wildcard += c;
        }
    }
    return wildcard;
}

// The text of a field up to its NUL, or the empty text for a null field.
std::string FieldText(const char* text) {
    return text ? std::string(text) : std::string();
}

// ANSI text of an absolute path with the dialogs' separators; nothing when the
// code page cannot hold the name.
bool ToAnsiPath(const QString& path, std::string& ansi) {
    const QString native = QDir::toNativeSeparators(path);
    ansi = FromQString(native);
    return ToQString(ansi) == native;
}

// 0-based index of the selected filter, or -1. The dialog may give the filter
// whole or, with its details hidden, only the description before them.
int FilterIndexOf(const QStringList& filters, const QString& selected) {
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString& filter = filters.at(i);
        if (filter == selected ||
            filter.left(filter.lastIndexOf(QLatin1String(" ("))).simplified() == selected) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

QStringList QtFileDialogBackend::NameFilters(const char* filterList) {
    // The list ends at its first empty text.
    std::vector<std::string> fields;
    for (const char* p = filterList; p && *p != '\0'; p += std::strlen(p) + 1) {
        fields.emplace_back(p);
    }
    QStringList filters;
    // A description without patterns lists nothing.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        QStringList wildcards;
        for (const QString& pattern : ToQString(fields[i + 1]).split(QLatin1Char(';'))) {
            if (!pattern.trimmed().isEmpty()) {
                wildcards << QtPattern(pattern.trimmed());
            }
        }
        filters << ToQString(fields[i]) + QStringLiteral(" (") + wildcards.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

void QtFileDialogBackend::Configure(QFileDialog& dialog, const FileDialogRecord& record,
                                    bool save) {
    const std::uint32_t flags = record.Flags;
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, (flags & kOverwritePrompt) == 0);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if ((flags & kAllowMultiSelect) != 0) {
            dialog.setFileMode(QFileDialog::ExistingFiles);
        } else {
            dialog.setFileMode((flags & kFileMustExist) != 0 ? QFileDialog::ExistingFile
                                                             : QFileDialog::AnyFile);
        }
    }

    const QStringList filters = NameFilters(record.lpstrFilter);
    if (!filters.isEmpty()) {
        // The combo box shows the descriptions as the program wrote them.
        dialog.setOption(QFileDialog::HideNameFilterDetails, true);
        dialog.setNameFilters(filters);
        const auto index = static_cast<qsizetype>(record.nFilterIndex);
        dialog.selectNameFilter(filters.at(index >= 1 && index <= filters.size() ? index - 1 : 0));
    }

    if (const std::string folder = FieldText(record.lpstrInitialDir); !folder.empty()) {
        dialog.setDirectory(ToQString(folder));
    }
    if (const std::string title = FieldText(record.lpstrTitle); !title.empty()) {
        dialog.setWindowTitle(ToQString(title));
    }
    std::string extension = FieldText(record.lpstrDefExt);
    extension.erase(0, extension.find_first_not_of('.'));
    dialog.setDefaultSuffix(ToQString(extension));

    if (record.lpstrFile) {
        const std::string initial =
            TextBeforeNul(std::string_view(record.lpstrFile, record.nMaxFile));
        if (!initial.empty()) {
            // An absolute name also opens its folder.
            dialog.selectFile(ToQString(initial));
        }
    }
}

bool QtFileDialogBackend::Report(FileDialogRecord& record, const QStringList& files,
                                 int filterIndex) {
    if (files.isEmpty() || !record.lpstrFile) {
        return false;
    }
    std::vector<std::string> paths;
    for (const QString& file : files) {
        std::string ansi;
        if (!ToAnsiPath(file, ansi)) {
            return false;
        }
        paths.push_back(std::move(ansi));
    }

    std::string text;
    std::string title;
    std::size_t fileOffset = 0;
    std::size_t extensionOffset = 0;
    const std::size_t cut = paths[0].rfind(kFileDialogSeparator);
    fileOffset = cut == std::string::npos ? 0 : cut + 1;
    if (paths.size() == 1 || (record.Flags & kAllowMultiSelect) == 0) {
        text = paths[0];
        title = text.substr(fileOffset);
        const std::size_t dot = title.rfind('.');
        extensionOffset = dot == std::string::npos  ? text.size()
                          : dot + 1 == title.size() ? 0
                                                    : fileOffset + dot + 1;
    } else {
        // Several files: the folder they share, then each name.
        const QString folder = QFileInfo(files[0]).absolutePath();
        std::string folderText;
        if (!ToAnsiPath(folder, folderText)) {
            return false;
        }
        text = folderText;
        text.push_back('\0');
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (QFileInfo(files[i]).absolutePath() != folder) {
                return false;
            }
            text += FromQString(QFileInfo(files[i]).fileName());
            text.push_back('\0');
        }
        fileOffset = folderText.size() + 1;
    }
    // The buffer must hold the text and the NUL that ends it (two for several).
    if (text.size() + 1 > record.nMaxFile || fileOffset > 0xFFFF || extensionOffset > 0xFFFF) {
        return false;
    }

    std::memset(record.lpstrFile, 0, record.nMaxFile);
    std::memcpy(record.lpstrFile, text.data(), text.size());
    if (!title.empty() && record.lpstrFileTitle && title.size() + 1 <= record.nMaxFileTitle) {
        std::memset(record.lpstrFileTitle, 0, record.nMaxFileTitle);
        std::memcpy(record.lpstrFileTitle, title.data(), title.size());
    }
    record.nFileOffset = static_cast<std::uint16_t>(fileOffset);
    record.nFileExtension = static_cast<std::uint16_t>(extensionOffset);
    if (filterIndex >= 0) {
        record.nFilterIndex = static_cast<std::uint32_t>(filterIndex + 1);
    }
    return true;
}

std::int32_t QtFileDialogBackend::GetOpenFileName(FileDialogRecord& record) {
    return Show(record, false);
}

std::int32_t QtFileDialogBackend::GetSaveFileName(FileDialogRecord& record) {
    return Show(record, true);
}

std::int32_t QtFileDialogBackend::Show(FileDialogRecord& record, bool save) {
    QFileDialog dialog(parent_);
    Configure(dialog, record, save);
    if (dialog.exec() != QDialog::Accepted) {
        return 0;
    }
    return Report(record, dialog.selectedFiles(),
                  FilterIndexOf(dialog.nameFilters(), dialog.selectedNameFilter()))
               ? 1
               : 0;
}

}  // namespace tavlo
