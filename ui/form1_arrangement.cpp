#include "ui/Form1.h"

#include <QLabel>

#include "ui/list_box.h"

namespace tavlo {

// ">": the selected library entry goes to the end of the build list, where it
// is selected (the first entry of that name, if the list held it already).
void Form1::Command3_Click() {
    const int selected = List1->ListIndex();
    if (List1->ListCount() == 0 || selected < 0) {
        return;
    }
    const std::string moved = List1->List(selected);
    List2->AddItem(moved);
    List1->RemoveItem(selected);
    if (List1->ListCount() > 0) {
        List1->SetListIndex(0);
    }
    ApplyEnableRules();
    for (int i = 0; i < List2->ListCount(); ++i) {
        if (List2->List(i) == moved) {
            List2->SetListIndex(i);
            break;
        }
    }
}

// "<": the selected build entry goes back to the end of the library list,
// unselected.
void Form1::Command4_Click() {
    const int selected = List2->ListIndex();
    if (List2->ListCount() == 0 || selected < 0) {
        return;
    }
    List1->AddItem(List2->List(selected));
    List2->RemoveItem(selected);
    if (List2->ListCount() > 0) {
        List2->SetListIndex(0);
    }
    ApplyEnableRules();
}

// "Move Up": only while the build list is active.
void Form1::Command6_Click() {
    if (Image2->isHidden()) {
        return;
    }
    const int i = List2->ListIndex();
    if (i <= 0) {
        return;
    }
    const std::string above = List2->List(i - 1);
    List2->SetList(i - 1, List2->List(i));
    List2->SetList(i, above);
    List2->SetListIndex(i - 1);
}

// "Move Down": only while the build list is active.
void Form1::Command7_Click() {
    if (Image2->isHidden()) {
        return;
    }
    const int i = List2->ListIndex();
    if (i < 0 || i >= List2->ListCount() - 1) {
        return;
    }
    const std::string below = List2->List(i + 1);
    List2->SetList(i + 1, List2->List(i));
    List2->SetList(i, below);
    List2->SetListIndex(i + 1);
}

void Form1::List1_DblClick() {
    Command3_Click();
}

void Form1::List2_DblClick() {
    Command4_Click();
}

}  // namespace tavlo
