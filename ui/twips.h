#pragma once

#include <QRect>

#include "window_logic/window_layout.h"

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

}  // namespace tavlo
