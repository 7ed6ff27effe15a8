#pragma once

// A native main window over the real window logic, as the program builds
// it, but with temporary folders, scripted message boxes and dialogs and a
// recording shell. The application folder holds base.xml and three section
// files; dll.xml lies at appData\Microsoft\FSX\dll.xml.

#include "win32/windows_api.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/native_file_system.h"
#include "tests/support/recording_shell.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_message_box.h"
#include "tests/support/temp_folder.h"
#include "tests/win32/win32_harness.h"
#include "win32/Form1.h"
#include "window_logic/main_window.h"

namespace tavlo::test {

inline constexpr const char* kBaseXml =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "  <Descr>Launch</Descr>\r\n"
    "  <Filename>dll.xml</Filename>\r\n"
    "  <Disabled>False</Disabled>\r\n"
    "  <Launch.ManualLoad>False</Launch.ManualLoad>\r\n"
    "<sections>\r\n"
    "</SimBase.Document>\r\n";

// The text of a section file for an add-on called name, in the form the
// library keeps it (TAB indents, CR LF).
inline std::string SectionText(const std::string& name) {
    return "\t<Launch.Addon>\r\n"
           "\t\t<Name>" +
           name +
           "</Name>\r\n"
           "\t\t<Disabled>False</Disabled>\r\n"
           "\t\t<Path>Modules\\" +
           name +
           ".dll</Path>\r\n"
           "\t</Launch.Addon>\r\n";
}

class Form1Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        app.write("base.xml", kBaseXml);
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            app.write(std::string(name) + ".section", SectionText(name));
        }
        const std::string sections = SectionText("Alpha");
        std::string dllXml = kBaseXml;
        dllXml.replace(dllXml.find("<sections>\r\n"), 12, sections);
        appData.write("Microsoft/FSX/dll.xml", dllXml);
    }

    // The window logic over the view, started, and the window shown.
    void Start() {
        WindowServices s;
        s.messages = &messages;
        s.files = &files;
        s.appFolder = app.path();
        s.specialFolder = [this](std::int32_t, std::int32_t) { return appData.path(); };
        s.dialogs = &dialogs;
        s.shell = &shell;
        s.findLaunchFiles = findLaunchFiles;
        logic = std::make_unique<MainWindow>(view, std::move(s));
        view.Connect(*logic);
        logic->Start();
        view.Show(SW_SHOWNORMAL);
    }

    HWND Control(std::string_view name) const { return view.control(name); }
    std::string DllXmlPath() const { return appData.file("Microsoft") + "\\FSX\\dll.xml"; }

    TempFolder app;
    TempFolder appData;
    NativeFileSystem files;
    ScriptedMessageBox messages;
    ScriptedFileDialogs dialogs;
    RecordingShell shell;
    // The launch files the window's list offers; none by default.
    std::function<std::vector<FoundLaunchFile>()> findLaunchFiles;
    win32::Form1 view{GetModuleHandleA(nullptr)};
    std::unique_ptr<MainWindow> logic;
};

}  // namespace tavlo::test
