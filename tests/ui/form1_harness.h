#pragma once

// A Qt Form1 over the window harness's temporary folders and scripted
// doubles, for the tests of the view itself.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/window_logic/window_harness.h"
#include "ui/Form1.h"
#include "ui/list_box.h"

namespace tavlo::test {

class Form1Harness : public WindowHarness {
public:
    // A new Form1 over services() (adjusted by tweak), and its start-up.
    Form1& StartForm(const std::function<void(WindowServices&)>& tweak = {}) {
        WindowServices s = services();
        if (tweak) {
            tweak(s);
        }
        form.reset();
        form = std::make_unique<Form1>(std::move(s));
        form->Form_Load();
        return *form;
    }

    std::unique_ptr<Form1> form;
};

// The entries of a list widget, top to bottom.
inline std::vector<std::string> Items(const ListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.ListCount(); ++i) {
        items.push_back(list.List(i));
    }
    return items;
}

}  // namespace tavlo::test
