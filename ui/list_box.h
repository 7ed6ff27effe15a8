#pragma once

// A single-selection list box. It reports the user's selection changes (a
// click, a key) and double-clicks; what the program does to it (entries
// added, removed, changed, cleared, an entry selected) reports nothing.

#include <QListWidget>
#include <functional>
#include <string>

namespace tavlo {

class ListBox : public QListWidget {
public:
    explicit ListBox(QWidget* parent = nullptr);

    std::function<void(int)> onSelect;
    std::function<void()> onDblClick;

    int ListCount() const { return count(); }
    // -1 when no entry is selected.
    int ListIndex() const { return currentRow(); }
    // Entry texts as ANSI.
    std::string List(int i) const;

    void ShowIndex(int i);
    void ShowEntry(int i, const std::string& text);
    void AddEntry(const std::string& text);
    void RemoveEntry(int i);
    void ClearEntries();
};

}  // namespace tavlo
