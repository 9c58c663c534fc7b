// Pictures of the working folder and of the style, read once and then taken
// from the cache — but never a stale picture after its file changed.
#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QRegularExpression>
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
    // A 24-bit bitmap of one colour, made by hand: Qt's writer would load
    // the format plugins itself.
    static QByteArray bitmap(int width, int height, const QColor& colour) {
        const int row = (width * 3 + 3) / 4 * 4;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out.writeRawData("BM", 2);
        out << quint32(54 + row * height) << quint32(0) << quint32(54);
        out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24)
            << quint32(0) << quint32(row * height) << qint32(2835) << qint32(2835) << quint32(0)
            << quint32(0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                out << quint8(colour.blue()) << quint8(colour.green()) << quint8(colour.red());
            }
            for (int pad = width * 3; pad < row; ++pad) {
                out << quint8(0);
            }
        }
        return bytes;
    }

    static void write_picture(const QString& path, QSize size, const QColor& colour) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(bitmap(size.width(), size.height(), colour)) > 0);
    }

    // The picture format plugins this process has loaded so far.
    static QStringList loaded_format_plugins() {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly)) {
            return {QStringLiteral("unknown")};
        }
        QStringList plugins;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            if (line.contains("/imageformats/")) {
                plugins.append(QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1)));
            }
        }
        plugins.removeDuplicates();
        return plugins;
    }

private slots:
    // First, while no plugin is loaded: a bitmap, which Qt reads itself, is
    // read without loading any picture format plugin (each costs a dlopen at
    // the splash's first picture).
    void a_bitmap_loads_no_format_plugin() {
        if (!QFile::exists(QStringLiteral("/proc/self/maps"))) {
            QSKIP("The loaded libraries cannot be listed here.");
        }
        QCOMPARE(loaded_format_plugins(), QStringList());
        QTemporaryDir dir;
        write_picture(dir.filePath(QStringLiteral("mantivo_splash.bmp")), QSize(5, 4), Qt::red);
        const QPixmap picture =
            load_picture(DataDir(dir.path()), QStringLiteral("mantivo_splash.bmp"));
        QCOMPARE(picture.size(), QSize(5, 4));
        QCOMPARE(picture.toImage().pixelColor(2, 1), QColor(Qt::red));
        QCOMPARE(loaded_format_plugins(), QStringList());
    }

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
        // Nor is another file taken for it: Qt's reader, finding no file,
        // tries the name with each format's suffix added.
        write_picture(dir.filePath(QStringLiteral("slow.bmp.bmp")), QSize(3, 3), Qt::red);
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

    // A picture that cannot be loaded is not left blank without a word: the
    // log names the file. One that loads logs nothing.
    void a_picture_not_loaded_is_logged_with_its_path_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");  // written to the file; null: no file
        QTest::addColumn<QString>("logged");      // what the warning says after the path
        QTest::newRow("missing") << QStringLiteral("slow.bmp") << QByteArray()
                                 << QStringLiteral("no such file");
        QTest::newRow("not a picture")
            << QStringLiteral("fire.ico") << QByteArray("BM not a picture") << QString();
        QTest::newRow("empty") << QStringLiteral("go!.bmp") << QByteArray("") << QString();
        QTest::newRow("no plain file name")
            << QStringLiteral("../go!.bmp") << QByteArray() << QStringLiteral("no plain file name");
        QTest::newRow("loads") << QStringLiteral("go!.bmp") << bitmap(4, 4, Qt::red)
                               << QStringLiteral("-");
    }

    void a_picture_not_loaded_is_logged_with_its_path() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, logged);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }
        const bool loads = logged == QLatin1String("-");
        if (loads) {
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        } else {
            // The full path, or the name itself where it is no plain name.
            const QString named = name.contains(QLatin1Char('/')) ? name : path;
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QRegularExpression::escape(named) +
                                                    QStringLiteral(".*") + logged));
        }
        const QPixmap picture = load_picture(DataDir(dir.path()), name);
        QCOMPARE(picture.isNull(), !loads);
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
