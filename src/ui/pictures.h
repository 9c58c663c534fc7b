#pragma once

#include <QPixmap>
#include <QString>

namespace mantivo {
class DataDir;
}

namespace mantivo::ui {

// A picture file of the working directory (.bmp or .ico); a null pixmap when
// it is missing or cannot be read.
QPixmap load_picture(const DataDir& dir, const QString& name);

}  // namespace mantivo::ui
