#include "core/disabled_state.h"
#include "core/section_library.h"
#include "core/section_save.h"
#include "window_logic/main_commands.h"
#include "window_logic/main_window.h"
#include "window_logic/main_window_captions.h"

namespace tavlo {
namespace {

std::string CannotSwitchText(const std::string& name, bool off, const std::string& why) {
    return "The section \"" + name + "\" could not be turned " + (off ? "off" : "on") + " " + why;
}

std::string OutcomeText(SwitchOutcome outcome) {
    switch (outcome) {
        case SwitchOutcome::NoBlock:
            return "because its file holds no <Launch.Addon> element. Its file is unchanged.";
        case SwitchOutcome::NoName:
            return "because its <Launch.Addon> element has neither a <Disabled> nor a <Name> to "
                   "put "
                   "one after. Its file is unchanged.";
        case SwitchOutcome::Damaged:
            return "because its <Launch.Addon> element, its <Name> or its <Disabled> has no end "
                   "tag. Please mend the text and save it with \"Save Section\" first. Its file is "
                   "unchanged.";
        case SwitchOutcome::Changed:
        case SwitchOutcome::Unchanged:
            break;
    }
    return {};
}

}  // namespace

std::string MainWindow::Shown(WindowList list, const std::string& name) const {
    if (list == WindowList::Build && IsTurnedOff(FindSectionText(sectionTable_, name))) {
        return name + kTurnedOffMark;
    }
    return name;
}

std::string MainWindow::commandCaption(MainCommand command) const {
    if (command == MainCommand::DisableOrEnable && disableCaptionIsEnable_) {
        return kEnableCaption;
    }
    return RowOf(command).caption;
}

void MainWindow::ShowDisableCaption() {
    const int selected = build_.selected;
    const bool off = selected >= 0 && selected < static_cast<int>(build_.names.size()) &&
                     IsTurnedOff(FindSectionText(sectionTable_,
                                                 build_.names[static_cast<std::size_t>(selected)]));
    if (off != disableCaptionIsEnable_) {
        disableCaptionIsEnable_ = off;
        view_.ShowCommandCaption(MainCommand::DisableOrEnable,
                                 commandCaption(MainCommand::DisableOrEnable));
    }
}

void MainWindow::ShowEntryStates() {
    for (std::size_t i = 0; i < build_.names.size(); ++i) {
        std::string shown = Shown(WindowList::Build, build_.names[i]);
        if (shown != build_.shown[i]) {
            build_.shown[i] = std::move(shown);
            view_.ChangeListEntry(WindowList::Build, static_cast<int>(i), build_.shown[i]);
        }
    }
    ShowDisableCaption();
}

// "Disable" / "Enable": the selected build entry's file gets <Disabled>True
// or False through the safe write; the library's text of it follows.
void MainWindow::DisableOrEnable() {
    const int selected = build_.selected;
    if (build_.names.empty() || selected < 0) {
        return;
    }
    const std::string name = build_.names[static_cast<std::size_t>(selected)];
    const bool off = !IsTurnedOff(FindSectionText(sectionTable_, name));
    FileSystem& files = *services_.files;
    const std::string fileName = name + std::string(LibraryExtension(extractMode_));

    std::string path;
    SwitchResult result;
    try {
        path = AppFilePath(files, libraryFolder_, fileName);
        if (!files.Exists(path)) {
            Ask(CannotSwitchText(name, off,
                                 "because its file " + fileName + " is not in your Tavlo folder " +
                                     libraryFolder_ + "."),
                MessageButtons::Ok);
            return;
        }
        result = SetTurnedOff(files.ReadAll(path), off);
    } catch (const FileError& failure) {
        Ask(CannotSwitchText(name, off,
                             "because there was an error reading the file " + failure.path() +
                                 ": " + failure.reason() + ". Its file is unchanged."),
            MessageButtons::Ok);
        return;
    }
    if (result.outcome != SwitchOutcome::Changed && result.outcome != SwitchOutcome::Unchanged) {
        Ask(CannotSwitchText(name, off, OutcomeText(result.outcome)), MessageButtons::Ok);
        return;
    }
    if (result.outcome == SwitchOutcome::Changed) {
        try {
            files.WriteAll(path, result.text);
        } catch (const FileError& failure) {
            Ask(CannotSwitchText(name, off,
                                 "because there was an error writing the file " + failure.path() +
                                     ": " + failure.reason() + ". Its file is unchanged."),
                MessageButtons::Ok);
            return;
        }
    }
    ReplaceLoadedTexts(sectionTable_, name, NormaliseSectionText(result.text));
    ShowEntryStates();
    ShowSectionText(FindSectionText(sectionTable_, name));
}

}  // namespace tavlo
