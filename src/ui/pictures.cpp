#include "ui/pictures.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>

#include "store/data_dir.h"
#include "store/log.h"

namespace mantivo::ui {

QPixmap load_picture(const DataDir& dir, const QString& name) {
    const auto path = dir.working_file(name);
    if (!path) {
        qCWarning(lcMantivo) << "Picture" << name << "is no plain file name: not loaded";
        return {};
    }
    const QFileInfo file(*path);
    if (!file.isFile()) {
        // Qt's reader would try the name with each picture format's suffix
        // added, and load every format plugin to list them.
        qCWarning(lcMantivo) << "Picture" << *path << "could not be loaded: no such file";
        return {};
    }
    const QString key = QStringLiteral("mantivo-picture:%1:%2:%3")
                            .arg(file.absoluteFilePath())
                            .arg(file.size())
                            .arg(file.lastModified().toMSecsSinceEpoch());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) {
        return picture;
    }
    // The format the file's name gives first, and only that one: a reader
    // left to detect the format asks every picture format plugin, loading
    // each, even for a format Qt reads itself (a bitmap). A file whose
    // content is of another format is then read by its content.
    QImageReader by_name(*path, file.suffix().toLatin1());
    by_name.setAutoDetectImageFormat(false);
    QImage image = by_name.read();
    QString failure;
    if (image.isNull()) {
        failure = by_name.errorString();
        QImageReader by_content(*path);
        by_content.setDecideFormatFromContent(true);
        image = by_content.read();
        if (image.isNull()) {
            failure = by_content.errorString();
        }
    }
    if (image.isNull()) {
        qCWarning(lcMantivo) << "Picture" << *path << "could not be loaded:" << failure;
        return {};
    }
    picture = QPixmap::fromImage(image);
    QPixmapCache::insert(key, picture);
    return picture;
}

QPixmap style_picture(const QStyle* style, QStyle::StandardPixmap which, int size) {
    const QString key =
        QStringLiteral("mantivo-style:%1:%2:%3").arg(style->objectName()).arg(int(which)).arg(size);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = style->standardIcon(which).pixmap(size, size);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

}  // namespace mantivo::ui
