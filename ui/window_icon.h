#pragma once

#include <QIcon>
#include <QImage>

namespace tavlo {

// The program's icon, drawn from the picture in aeroplane_icon.h.
QImage WindowIconImage();
QIcon WindowIcon();

}  // namespace tavlo
