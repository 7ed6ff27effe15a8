#include "ui/control_places.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "ui/fonts.h"

namespace tavlo {

void SetUpFixedDialog(QDialog& dialog, const char* name, const QString& title, int widthTwips,
                      int heightTwips) {
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setWindowTitle(title);
    dialog.setFont(DialogFont());
    dialog.setModal(true);
    dialog.setSizeGripEnabled(false);
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

void CentreOnScreen(QWidget& window, const QWidget* parent) {
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                               screen->availableGeometry()));
    }
}

void SetUpButton(QPushButton& button) {
    button.setAutoDefault(false);
    button.setDefault(false);
}

void SetUpWrappingList(QListWidget& list) {
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setWordWrap(true);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setResizeMode(QListView::Adjust);
}

}  // namespace tavlo
