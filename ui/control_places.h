#pragma once

// Placing the controls of a window from its twips table, and the set-up the
// program's fixed-size windows share.

#include <QDialog>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <string_view>

#include "window_logic/window_layout.h"

class QListWidget;
class QPushButton;

namespace tavlo {

// A control's place in pixels at 96 dots per inch, as Qt lays windows out.
inline QRect TwipsRect(const ControlPlace& p) {
    return QRect(TwipsToPixels(p.left), TwipsToPixels(p.top), TwipsToPixels(p.width),
                 TwipsToPixels(p.height));
}

// Places widget by its object name in places.
template <std::size_t N>
void PlaceControl(QWidget& widget, const std::array<ControlPlace, N>& places) {
    const QByteArray name = widget.objectName().toLatin1();
    if (const ControlPlace* p =
            FindPlace(places, std::string_view(name.constData(), name.size()))) {
        widget.setGeometry(TwipsRect(*p));
    }
}

// Gives widget its program name and accessible name and places it.
template <typename W, std::size_t N>
W* NamedControl(W* widget, const char* name, const QString& accessibleName,
                const std::array<ControlPlace, N>& places) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessibleName);
    PlaceControl(*widget, places);
    return widget;
}

// The Tab key walks the children of window named in order.
template <std::size_t N>
void SetTabOrder(QWidget& window, const std::array<std::string_view, N>& order) {
    QWidget* previous = nullptr;
    for (std::string_view name : order) {
        QWidget* next = window.findChild<QWidget*>(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        if (previous && next) {
            QWidget::setTabOrder(previous, next);
        }
        previous = next;
    }
}

// A modal window of fixed size in twips with the dialog font, a title bar and
// a close box, named and titled.
void SetUpFixedDialog(QDialog& dialog, const char* name, const QString& title, int widthTwips,
                      int heightTwips);

// Centres a window on the screen its parent is on.
void CentreOnScreen(QWidget& window, const QWidget* parent);

// A button that Enter does not press by itself.
void SetUpButton(QPushButton& button);

// A list whose long entries wrap instead of running out of sight.
void SetUpWrappingList(QListWidget& list);

}  // namespace tavlo
