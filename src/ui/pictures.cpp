#include "ui/pictures.h"

#include <QImageReader>

#include "store/data_dir.h"

namespace mantivo::ui {

QPixmap load_picture(const DataDir& dir, const QString& name) {
    const auto path = dir.working_file(name);
    if (!path) {
        return {};
    }
    QImageReader reader(*path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace mantivo::ui
