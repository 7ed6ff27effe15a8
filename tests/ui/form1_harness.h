#pragma once

// Builds a Form1 the way the program does, but over temporary folders and
// scripted message boxes: the application folder and the application-data
// folder are fresh temporary folders, and dll.xml lives at
// appData/Microsoft/FSX/dll.xml.

#include <gtest/gtest.h>

#include <QPushButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/native_file_system.h"
#include "tests/support/scripted_message_box.h"
#include "tests/support/temp_folder.h"
#include "ui/Form1.h"
#include "ui/list_box.h"

namespace tavlo::test {

inline constexpr const char* kBaseXml =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "<sections>\r\n"
    "</SimBase.Document>\r\n";

class Form1Harness {
public:
    Form1Harness() = default;

    // The file system Form1 uses; the real one unless a test swaps it.
    FileSystem* files = &native;
    Form1Services services() {
        Form1Services s;
        s.messages = &messages;
        s.files = files;
        s.appFolder = app.path();
        s.specialFolder = [this](std::int32_t, std::int32_t) { return appData.path(); };
        return s;
    }
    // Constructs Form1 with services() (adjusted by tweak) and runs start-up.
    Form1& Start(const std::function<void(Form1Services&)>& tweak = {}) {
        Form1Services s = services();
        if (tweak) {
            tweak(s);
        }
        form = std::make_unique<Form1>(std::move(s));
        form->Form_Load();
        return *form;
    }

    std::string dllXmlPath() const { return appData.path() + "/Microsoft/FSX/dll.xml"; }
    void WriteDllXml(const std::string& bytes) const {
        appData.write("Microsoft/FSX/dll.xml", bytes);
    }
    void WriteBaseXml(const std::string& bytes = kBaseXml) const { app.write("base.xml", bytes); }

    TempFolder app;
    TempFolder appData;
    NativeFileSystem native;
    ScriptedMessageBox messages;
    std::unique_ptr<Form1> form;
};

// The entries of a list, top to bottom.
inline std::vector<std::string> Items(const ListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.ListCount(); ++i) {
        items.push_back(list.List(i));
    }
    return items;
}

// A section file's text for a block named name.
inline std::string Section(const std::string& name) {
    return "\t<Launch.Addon>\r\n\t\t<Name>" + name + "</Name>\r\n\t</Launch.Addon>\r\n";
}

// Moves the library entries named, one by one, with ">".
inline void MoveRight(Form1& form, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::vector<std::string> items = Items(*form.List1);
        const auto it = std::find(items.begin(), items.end(), name);
        ASSERT_NE(it, items.end()) << name;
        form.List1->SetListIndex(static_cast<int>(it - items.begin()));
        form.Command3->click();
    }
}

}  // namespace tavlo::test
