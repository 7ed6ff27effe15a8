#pragma once

// A single-selection list box that reports selection the way the program's
// handlers expect: Click runs when the user clicks an entry, moves the
// selection with the keyboard, or when code selects an entry that was not
// selected; clearing, adding and removing entries run no Click.

#include <QListWidget>
#include <functional>
#include <string>

namespace tavlo {

class ListBox : public QListWidget {
public:
    explicit ListBox(QWidget* parent = nullptr);

    std::function<void()> onClick;
    std::function<void()> onDblClick;

    int ListCount() const { return count(); }
    // -1 when no entry is selected.
    int ListIndex() const;
    // Selects entry i; its Click runs when it was not selected yet. -1 clears.
    void SetListIndex(int i);
    // Entry texts as ANSI.
    std::string List(int i) const;
    void SetList(int i, const std::string& text);
    void AddItem(const std::string& text);
    void RemoveItem(int i);
    void Clear();

private:
    void CurrentRowChanged(int row);
    bool quiet_ = false;
};

}  // namespace tavlo
