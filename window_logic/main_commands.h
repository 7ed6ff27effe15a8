#pragma once

// The main window's commands: one row per button, with the control's name
// (its place in the layout table), its caption, the command and the member of
// the window logic that runs it. The views make their buttons from these rows
// and dispatch a click through them; adding a command is a row here and the
// member in MainWindow.

#include <array>
#include <cstddef>
#include <string_view>

#include "window_logic/main_view.h"
#include "window_logic/main_window.h"

namespace tavlo {

struct MainCommandRow {
    std::string_view control;  // "Command12"
    const char* caption;       // "Open XML Folder"
    MainCommand command;
    void (MainWindow::*run)();
};

// In the order of the controls' names, which is the order of MainCommand.
inline constexpr std::array<MainCommandRow, 18> kMainCommands = {{
    {"Command1", "Preview/Save", MainCommand::PreviewSave, &MainWindow::PreviewAndSave},
    {"Command2", "Save Section", MainCommand::SaveSection, &MainWindow::SaveSection},
    {"Command3", ">", MainCommand::MoveToBuildList, &MainWindow::MoveToBuildList},
    {"Command4", "<", MainCommand::MoveToLibraryList, &MainWindow::MoveToLibraryList},
    {"Command5", "Save Configuration", MainCommand::SaveConfiguration,
     &MainWindow::SaveConfiguration},
    {"Command6", "Move Up", MainCommand::MoveUp, &MainWindow::MoveUp},
    {"Command7", "Move Down", MainCommand::MoveDown, &MainWindow::MoveDown},
    {"Command8", "Browse", MainCommand::Browse, &MainWindow::Browse},
    {"Command9", "Load Configuration", MainCommand::LoadConfiguration,
     &MainWindow::LoadConfiguration},
    {"Command10", "Extract Sections", MainCommand::ExtractSections, &MainWindow::ExtractSections},
    {"Command11", "Exit", MainCommand::Exit, &MainWindow::Exit},
    {"Command12", "Open XML Folder", MainCommand::OpenXmlFolder, &MainWindow::OpenXmlFolder},
    {"Command13", "Open DLL.XML", MainCommand::OpenDllXml, &MainWindow::OpenDllXml},
    {"Command14", "Registry Check", MainCommand::RegistryCheck, &MainWindow::RegistryCheck},
    {"Command15", "Check DLL.XML", MainCommand::CheckDllXml, &MainWindow::CheckDllXml},
    // Its caption follows the selected build entry: kEnableCaption when it is off.
    {"Command16", "Disable", MainCommand::DisableOrEnable, &MainWindow::DisableOrEnable},
    {"Command17", "Checkpoint", MainCommand::Checkpoint, &MainWindow::Checkpoint},
    {"Command18", "What Changed...", MainCommand::WhatChanged, &MainWindow::WhatChanged},
}};

// The row of a command: its place in the table.
constexpr std::size_t RowIndex(MainCommand command) {
    return static_cast<std::size_t>(command);
}
constexpr const MainCommandRow& RowOf(MainCommand command) {
    return kMainCommands[RowIndex(command)];
}

// The row of the control named control, or nullptr.
constexpr const MainCommandRow* FindMainCommand(std::string_view control) {
    for (const MainCommandRow& row : kMainCommands) {
        if (row.control == control) {
            return &row;
        }
    }
    return nullptr;
}

// Runs the row's command on the window.
inline void Run(const MainCommandRow& row, MainWindow& window) {
    (window.*row.run)();
}

namespace detail {
constexpr bool RowsFollowTheCommands() {
    for (std::size_t i = 0; i < kMainCommands.size(); ++i) {
        if (RowIndex(kMainCommands[i].command) != i) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            // Members are compared by the tests: in position-independent
            // code their addresses are no constants.
            if (kMainCommands[j].control == kMainCommands[i].control) {
                return false;
            }
        }
    }
    return true;
}
}  // namespace detail
static_assert(RowIndex(MainCommand::WhatChanged) + 1 == kMainCommands.size(),
              "a row for every command");
static_assert(detail::RowsFollowTheCommands(),
              "one row per command, in MainCommand's order, each with its own control");

}  // namespace tavlo
