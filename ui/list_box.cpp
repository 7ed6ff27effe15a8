#include "ui/list_box.h"

#include <QSignalBlocker>

#include "ui/ansi_text.h"

namespace tavlo {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && onSelect) {
            onSelect(row);
        }
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        if (onDblClick) {
            onDblClick();
        }
    });
}

std::string ListBox::List(int i) const {
    const QListWidgetItem* entry = item(i);
    return entry ? FromQString(entry->text()) : std::string();
}

// The current row and the one selected entry are kept the same.
void ListBox::ShowIndex(int i) {
    const QSignalBlocker quiet(this);
    if (i < 0 || i >= count()) {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
}

void ListBox::ShowEntry(int i, const std::string& text) {
    item(i)->setText(ToQString(text));
}

void ListBox::AddEntry(const std::string& text) {
    const QSignalBlocker quiet(this);
    addItem(ToQString(text));
}

void ListBox::RemoveEntry(int i) {
    const QSignalBlocker quiet(this);
    delete takeItem(i);
}

void ListBox::ClearEntries() {
    const QSignalBlocker quiet(this);
    clear();
}

}  // namespace tavlo
