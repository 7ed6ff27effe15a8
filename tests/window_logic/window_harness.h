#pragma once

// Builds the main window's logic the way the program does, over a recording
// view, temporary folders and scripted doubles: the application folder and
// the application-data folder are fresh temporary folders, and dll.xml lives
// at appData/Microsoft/FSX/dll.xml. UseMemory() puts the same paths on a file
// system in memory instead, where reads and writes can be made to fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/modRegistry.h"
#include "platform/native_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_registry.h"
#include "tests/support/recording_shell.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_message_box.h"
#include "tests/support/temp_folder.h"
#include "tests/window_logic/recording_main_view.h"
#include "window_logic/main_window.h"

namespace tavlo::test {

inline constexpr const char* kBaseXml =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "<sections>\r\n"
    "</SimBase.Document>\r\n";

// A dll.xml the simulator reads as it is.
inline constexpr const char* kSomeDllXml =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "\t<Launch.Addon>\r\n"
    "\t\t<Name>Old</Name>\r\n"
    "\t\t<Path>old.dll</Path>\r\n"
    "\t</Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

// A section file's text for a block named name, already in the library's
// layout, so the library holds it byte for byte.
inline std::string Section(const std::string& name) {
    return "\t<Launch.Addon>\r\n\t\t<Name>" + name + "</Name>\r\n\t\t<Path>" + name +
           ".dll</Path>\r\n\t</Launch.Addon>\r\n";
}

using Names = std::vector<std::string>;

// What the window says at start-up and after a failed scan of the library.
inline constexpr const char* kNoDllXmlMessage =
    "There was no DLL.XML file located where we expected one to be. The proper path for one "
    "will be listed in the main screen. You can save a new one to the above location using "
    "this tool.";
inline constexpr const char* kStartupErrorMessage =
    "Error loading Tavlo. Please make sure base.xml exists in the main Tavlo folder.";
inline constexpr const char* kLocateErrorMessage =
    "There was an error locating DLL.XML. Please browse to the DLL.XML file on your system.";
inline constexpr const char* kSectionModeCaption = "SECTION Files - Add to the right.";
inline constexpr const char* kExtractModeCaption = "EXTRACT Files - Save/Add as needed.";

// kind: "SECTION" or "EXTRACT".
inline std::string TooManyFilesMessage(const std::string& kind, const std::string& appFolder) {
    return "There are more than 101 " + kind + " files in your Tavlo folder " + appFolder +
           ". Only the first 101 are listed and can be used; please move the others out of "
           "that folder.";
}
inline std::string UnreadableFileMessage(const std::string& kind, const std::string& path,
                                         const std::string& reason) {
    return "There was an error reading the " + kind + " file " + path + ": " + reason +
           ". The list shows the files read before it; please repair or remove that file and "
           "start Tavlo again to see the others.";
}

// The entry of a list named name; fails the test when there is none.
inline int IndexOf(const MainWindow& window, WindowList list, const std::string& name) {
    const Names& names = window.names(list);
    const auto it = std::find(names.begin(), names.end(), name);
    EXPECT_NE(it, names.end()) << name;
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// The user moves the library entries named, one by one: a click on each,
// then ">".
inline void MoveRight(RecordingMainView& view, MainWindow& window, const Names& names) {
    for (const std::string& name : names) {
        const int i = IndexOf(window, WindowList::Library, name);
        ASSERT_GE(i, 0) << name;
        view.Click(window, WindowList::Library, i);
        window.MoveToBuildList();
    }
}

class WindowHarness {
public:
    // The file system the window uses: the real one unless UseMemory().
    FileSystem* files = &native;
    void UseMemory() { files = &memory; }
    bool inMemory() const { return files == &memory; }

    WindowServices services() {
        WindowServices s;
        s.messages = &messages;
        s.files = files;
        s.appFolder = app.path();
        s.specialFolder = [this](std::int32_t, std::int32_t) { return appData.path(); };
        s.dialogs = &dialogs;
        s.shell = &shell;
        s.registry = &registryAccess;
        // A search the test does not hold ends within start-up's wait,
        // however busy the machine.
        s.launchFileSearchWait = std::chrono::seconds(20);
        return s;
    }
    // A new window over services() (adjusted by tweak) and a view that has
    // forgotten what it showed, its start-up and its showing. Unless the view holds
    // posted work, what the search for launch files posts runs then too.
    MainWindow& Start(const std::function<void(WindowServices&)>& tweak = {}) {
        WindowServices s = services();
        if (tweak) {
            tweak(s);
        }
        const bool searches = static_cast<bool>(s.findLaunchFiles);
        window.reset();
        view.Forget();
        window = std::make_unique<MainWindow>(view, std::move(s));
        window->Start();
        window->WindowShown();
        if (searches && !view.holdPostedWork) {
            EXPECT_TRUE(view.RunPostedWork()) << "the search for launch files never ended";
        }
        return *window;
    }

    // Paths as the window's file system spells them.
    std::string Join(const std::string& folder, const std::string& name) const {
        return folder + files->Separator() + name;
    }
    std::string AppFile(const std::string& name) const { return Join(app.path(), name); }
    std::string dllXmlPath() const {
        return Join(Join(Join(appData.path(), "Microsoft"), "FSX"), "dll.xml");
    }
    std::string backupPath() const { return dllXmlPath() + ".orig"; }

    // Files on whichever file system the window uses.
    void WriteApp(const std::string& name, const std::string& bytes) {
        if (inMemory()) {
            memory.Put(AppFile(name), bytes);
        } else {
            app.write(name, bytes);
        }
    }
    void WriteBaseXml(const std::string& bytes = kBaseXml) { WriteApp("base.xml", bytes); }
    void WriteDllXml(const std::string& bytes) {
        if (inMemory()) {
            memory.Put(dllXmlPath(), bytes);
        } else {
            appData.write("Microsoft/FSX/dll.xml", bytes);
        }
    }
    std::string Read(const std::string& path) {
        return inMemory() ? memory.Get(path) : native.ReadAll(path);
    }
    bool Has(const std::string& path) {
        return inMemory() ? memory.Has(path) : files->Exists(path);
    }

    // The user moves the library entries named to the build list.
    void MoveRight(const Names& names) { tavlo::test::MoveRight(view, *window, names); }
    // A click on entry index of a list.
    void Click(WindowList list, int index) { view.Click(*window, list, index); }

    // The user loads a configuration that lists names: Load Configuration on
    // a file written for it in the application-data folder.
    void LoadConfiguration(const Names& names) {
        std::string text;
        for (const std::string& name : names) {
            text += name + "\r\n";
        }
        const std::string path = Join(appData.path(), "build.xcf");
        if (inMemory()) {
            memory.Put(path, text);
        } else {
            appData.write("build.xcf", text);
        }
        dialogs.Choose(path);
        window->LoadConfiguration();
    }

    TempFolder app;
    TempFolder appData;
    NativeFileSystem native;
    MemoryFileSystem memory;
    ScriptedMessageBox messages;
    ScriptedFileDialogs dialogs;
    RecordingShell shell;
    MemoryRegistry registry;
    modRegistry registryAccess{registry};
    RecordingMainView view;
    std::unique_ptr<MainWindow> window;
};

// The loaded entry named name, or nullptr.
inline const SectionEntry* Entry(const MainWindow& window, const std::string& name) {
    const SectionTable& table = window.sectionTable();
    for (int i = 0; i < table.count; ++i) {
        if (table.entries[static_cast<std::size_t>(i)].name == name) {
            return &table.entries[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

}  // namespace tavlo::test
