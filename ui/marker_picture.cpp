#include "ui/marker_picture.h"

namespace tavlo {

QImage MarkerPicture() {
    constexpr int kSize = 30;
    QImage image(kSize, kSize, QImage::Format_Indexed8);
    image.setColorCount(2);
    image.setColor(0, qRgb(192, 192, 192));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int row = 0; row < kSize; ++row) {
        int first = 0;
        int last = 0;  // 0-based columns, inclusive
        if (row < 15) {
            const int half = row + 1;  // 2 pixels in the top row, 2 more per row
            first = kSize / 2 - half;
            last = kSize / 2 + half - 1;
        } else {
            first = 8;
            last = 21;
        }
        for (int col = first; col <= last; ++col) {
            image.setPixel(col, row, 1);
        }
    }
    return image;
}

}  // namespace tavlo
