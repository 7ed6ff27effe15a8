#pragma once

#include <QFont>

namespace tavlo {

// The window's font for captions: 8 pt, as the Windows dialog font, in the
// platform's sans-serif face.
QFont DialogFont();

// "Courier New" 9.75 pt for section text; the system's fixed-pitch font at the
// same size where Courier New is missing.
QFont SectionTextFont();

// "Arial" 12 pt bold for the arrow buttons, or a sans-serif face like it.
QFont ArrowButtonFont();

}  // namespace tavlo
