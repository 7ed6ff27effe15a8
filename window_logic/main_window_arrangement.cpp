#include "window_logic/main_window.h"

namespace tavlo {

// ">": the selected library entry goes to the end of the build list, where it
// is selected (the first entry of that name, if the list held it already).
void MainWindow::MoveToBuildList() {
    const int selected = library_.selected;
    if (library_.names.empty() || selected < 0) {
        return;
    }
    const std::string moved = library_.names[static_cast<std::size_t>(selected)];
    AddEntry(WindowList::Build, moved);
    RemoveEntry(WindowList::Library, selected);
    if (!library_.names.empty()) {
        Select(WindowList::Library, 0);
    }
    ApplyEnableRules();
    for (std::size_t i = 0; i < build_.names.size(); ++i) {
        if (build_.names[i] == moved) {
            Select(WindowList::Build, static_cast<int>(i));
            break;
        }
    }
}

// "<": the selected build entry goes back to the end of the library list,
// unselected.
void MainWindow::MoveToLibraryList() {
    const int selected = build_.selected;
    if (build_.names.empty() || selected < 0) {
        return;
    }
    AddEntry(WindowList::Library, build_.names[static_cast<std::size_t>(selected)]);
    RemoveEntry(WindowList::Build, selected);
    if (!build_.names.empty()) {
        Select(WindowList::Build, 0);
    }
    ApplyEnableRules();
}

// "Move Up": only while the build list is active.
void MainWindow::MoveUp() {
    if (activeList_ != WindowList::Build) {
        return;
    }
    const int i = build_.selected;
    if (i <= 0) {
        return;
    }
    const std::string above = build_.names[static_cast<std::size_t>(i - 1)];
    ChangeEntry(WindowList::Build, i - 1, build_.names[static_cast<std::size_t>(i)]);
    ChangeEntry(WindowList::Build, i, above);
    Select(WindowList::Build, i - 1);
}

// "Move Down": only while the build list is active.
void MainWindow::MoveDown() {
    if (activeList_ != WindowList::Build) {
        return;
    }
    const int i = build_.selected;
    if (i < 0 || i >= static_cast<int>(build_.names.size()) - 1) {
        return;
    }
    const std::string below = build_.names[static_cast<std::size_t>(i + 1)];
    ChangeEntry(WindowList::Build, i + 1, build_.names[static_cast<std::size_t>(i)]);
    ChangeEntry(WindowList::Build, i, below);
    Select(WindowList::Build, i + 1);
}

void MainWindow::LibraryDoubleClicked() {
    MoveToBuildList();
}

void MainWindow::BuildDoubleClicked() {
    MoveToLibraryList();
}

}  // namespace tavlo
