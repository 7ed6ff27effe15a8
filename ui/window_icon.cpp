#include "ui/window_icon.h"

#include <QPixmap>

#include "window_logic/aeroplane_icon.h"

namespace tavlo {

QImage WindowIconImage() {
    QImage image(kAeroplaneIconSize, kAeroplaneIconSize, QImage::Format_Indexed8);
    // 16 palette colours plus one transparent entry for the background.
    image.setColorCount(17);
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t rgb = kAeroplanePalette[static_cast<std::size_t>(i)];
        image.setColor(i, qRgb(static_cast<int>((rgb >> 16) & 0xFF),
                               static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF)));
    }
    image.setColor(16, qRgba(0, 0, 0, 0));
    for (int y = 0; y < kAeroplaneIconSize; ++y) {
        const char* row = kAeroplaneIcon[static_cast<std::size_t>(y)];
        for (int x = 0; x < kAeroplaneIconSize; ++x) {
            const char c = row[x];
            const int index = c == '.' ? 16 : (c >= 'A' ? c - 'A' + 10 : c - '0');
            image.setPixel(x, y, static_cast<uint>(index));
        }
    }
    return image;
}

QIcon WindowIcon() {
    return QIcon(QPixmap::fromImage(WindowIconImage()));
}

}  // namespace tavlo
