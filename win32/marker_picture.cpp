#include "win32/marker_picture.h"

namespace tavlo::win32 {

void DrawMarker(HDC dc, int left, int top) {
    HBRUSH silver = CreateSolidBrush(RGB(192, 192, 192));
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const RECT all{left, top, left + kMarkerSize, top + kMarkerSize};
    FillRect(dc, &all, silver);
    for (int row = 0; row < kMarkerSize; ++row) {
        // Columns from 0, the last one excluded.
        int first = 8;
        int end = 22;
        if (row < kMarkerSize / 2) {
            const int half = row + 1;
            first = kMarkerSize / 2 - half;
            end = kMarkerSize / 2 + half;
        }
        const RECT span{left + first, top + row, left + end, top + row + 1};
        FillRect(dc, &span, black);
    }
    DeleteObject(black);
    DeleteObject(silver);
}

}  // namespace tavlo::win32
