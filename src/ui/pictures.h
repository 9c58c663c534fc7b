#pragma once

#include <QPixmap>
#include <QString>
#include <QStyle>

namespace mantivo {
class DataDir;
}

namespace mantivo::ui {

// A picture file of the working directory (.bmp or .ico); a null pixmap when
// it is missing or cannot be read, which is logged with the file's path. A
// picture read before is taken from a cache while its file keeps its size and
// time of change.
QPixmap load_picture(const DataDir& dir, const QString& name);

// One of the style's standard pictures at a size, drawn once and then taken
// from a cache: the style reads and decodes its picture files anew each time.
QPixmap style_picture(const QStyle* style, QStyle::StandardPixmap which, int size);

}  // namespace mantivo::ui
