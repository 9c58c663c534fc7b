// Pictures of the working folder and of the style, read once and then taken
// from the cache — but never a stale picture after its file changed.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "gui_support.h"
#include "store/data_dir.h"
#include "ui/pictures.h"

using mantivo::DataDir;
using mantivo::ui::load_picture;
using mantivo::ui::style_picture;

class TestPictures : public QObject {
    Q_OBJECT

private:
    static void write_picture(const QString& path, QSize size, const QColor& colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QVERIFY(image.save(path, "BMP"));
    }

private slots:
    void a_changed_file_is_read_again() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("go!.bmp"));
        write_picture(path, QSize(10, 10), Qt::red);
        const DataDir data(dir.path());

        const QPixmap first = load_picture(data, QStringLiteral("go!.bmp"));
        QCOMPARE(first.size(), QSize(10, 10));
        QCOMPARE(first.toImage().pixelColor(5, 5), QColor(Qt::red));
        // Read again unchanged: the same picture.
        QCOMPARE(load_picture(data, QStringLiteral("go!.bmp")).cacheKey(), first.cacheKey());

        write_picture(path, QSize(12, 12), Qt::blue);
        const QPixmap second = load_picture(data, QStringLiteral("go!.bmp"));
        QCOMPARE(second.size(), QSize(12, 12));
        QCOMPARE(second.toImage().pixelColor(5, 5), QColor(Qt::blue));
    }

    // A picture is read by its name's format, and one of another format
    // than its name says by its content.
    void picture_is_read_whatever_its_format_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("bitmap named .bmp") << QStringLiteral("go!.bmp") << QByteArray("BMP");
        QTest::newRow("PNG named .bmp") << QStringLiteral("mybomb.bmp") << QByteArray("PNG");
        QTest::newRow("bitmap named .ico") << QStringLiteral("fire.ico") << QByteArray("BMP");
    }

    void picture_is_read_whatever_its_format() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        QImage image(QSize(9, 7), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QVERIFY(image.save(dir.filePath(name), format.constData()));
        const QPixmap picture = load_picture(DataDir(dir.path()), name);
        QCOMPARE(picture.size(), QSize(9, 7));
        QCOMPARE(picture.toImage().pixelColor(4, 3), QColor(Qt::magenta));
    }

    void a_missing_or_unreadable_file_gives_no_picture() {
        QTemporaryDir dir;
        const DataDir data(dir.path());
        QVERIFY(load_picture(data, QStringLiteral("slow.bmp")).isNull());

        QFile broken(dir.filePath(QStringLiteral("slow.bmp")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("BM not a picture");
        broken.close();
        QVERIFY(load_picture(data, QStringLiteral("slow.bmp")).isNull());

        // Made readable later, it is read then.
        write_picture(dir.filePath(QStringLiteral("slow.bmp")), QSize(8, 6), Qt::green);
        QCOMPARE(load_picture(data, QStringLiteral("slow.bmp")).size(), QSize(8, 6));
    }

    void style_pictures_come_at_their_size_from_the_cache() {
        const QStyle* style = QApplication::style();
        const QPixmap arrow = style_picture(style, QStyle::SP_ArrowRight, 16);
        QVERIFY(!arrow.isNull());
        QCOMPARE(arrow.size(), QSize(16, 16));
        QCOMPARE(style_picture(style, QStyle::SP_ArrowRight, 16).cacheKey(), arrow.cacheKey());
        // Another size or picture is another entry.
        QCOMPARE(style_picture(style, QStyle::SP_ArrowRight, 32).size(), QSize(32, 32));
        QVERIFY(style_picture(style, QStyle::SP_DriveHDIcon, 16).cacheKey() != arrow.cacheKey());
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
