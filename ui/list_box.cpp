#include "ui/list_box.h"

#include <QSignalBlocker>

#include "ui/ansi_text.h"

namespace tavlo {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    connect(this, &QListWidget::currentRowChanged, this, &ListBox::CurrentRowChanged);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        if (onDblClick) {
            onDblClick();
        }
    });
}

// The list keeps its current row and its one selected entry the same.
int ListBox::ListIndex() const {
    return currentRow();
}

void ListBox::SetListIndex(int i) {
    if (i < 0 || i >= count()) {
        const QSignalBlocker quiet(this);
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    if (ListIndex() == i) {
        return;
    }
    setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
}

std::string ListBox::List(int i) const {
    const QListWidgetItem* entry = item(i);
    return entry ? FromQString(entry->text()) : std::string();
}

void ListBox::SetList(int i, const std::string& text) {
    item(i)->setText(ToQString(text));
}

void ListBox::AddItem(const std::string& text) {
    const QSignalBlocker quiet(this);
    addItem(ToQString(text));
}

void ListBox::RemoveItem(int i) {
    const QSignalBlocker quiet(this);
    const bool wasSelected = ListIndex() == i;
    delete takeItem(i);
    // Removing the selected entry leaves nothing selected, and the list does
    // not pick a neighbour by itself.
    if (wasSelected) {
        setCurrentRow(-1);
        clearSelection();
    }
}

void ListBox::Clear() {
    const QSignalBlocker quiet(this);
    clear();
}

void ListBox::CurrentRowChanged(int row) {
    if (row >= 0 && onClick) {
        onClick();
    }
}

}  // namespace tavlo
