/*
 * initTestCase runs the generator once into a "pictures" folder inside out_, and every later slot
 * reads from that folder, so they all depend on that run having succeeded. The data-driven pair
 * checks twelve named files. For each file, the format is read from its bytes, its size must match
 * exactly, and it must hold more than 16 distinct colours. Another slot checks that the ten names
 * the due computation can choose are all present. The last slot runs the generator with no
 * arguments and expects a non-zero exit code.
 */
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "status/due_computation.h"

// Runs the picture generator into a temporary folder and checks that every
// picture the program loads is there and is an image of its kind.
class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void writes_every_picture_data();
    void writes_every_picture();
    void covers_every_status_picture();
    void refuses_a_missing_folder_argument();

private:
    // Lives as long as the test object, so the generated folder is shared by every slot and is
    // removed only when the object is destroyed.
    QTemporaryDir out_;
};

void PicturesTest::initTestCase() {
    QVERIFY(out_.isValid());
    QProcess generator;
    generator.start(QStringLiteral(MANTIVO_PICTURES_EXE),
                    {out_.filePath(QStringLiteral("pictures"))});
    // Waits up to 60 seconds. A timeout fails the setup, and QtTest then skips every later slot.
    QVERIFY(generator.waitForFinished(60000));
    QCOMPARE(generator.exitStatus(), QProcess::NormalExit);
    // On a non-zero exit, the generator's standard error becomes the failure message.
    QVERIFY2(generator.exitCode() == 0, generator.readAllStandardError().constData());
}

void PicturesTest::writes_every_picture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");

    // The notice pictures are 49 by 47 and the status icons 48 by 48. The splash and the car icon
    // have sizes of their own.
    const QSize notice(49, 47);
    const QSize icon(48, 48);
    QTest::newRow("mybomb.bmp") << "mybomb.bmp" << QByteArray("bmp") << notice;
    QTest::newRow("fire.ico") << "fire.ico" << QByteArray("ico") << icon;
    QTest::newRow("trffc16.ico") << "trffc16.ico" << QByteArray("ico") << icon;
    QTest::newRow("trffc14.ico") << "trffc14.ico" << QByteArray("ico") << icon;
    QTest::newRow("trffc10c.ico") << "trffc10c.ico" << QByteArray("ico") << icon;
    QTest::newRow("trffc19b.ico") << "trffc19b.ico" << QByteArray("ico") << icon;
    QTest::newRow("slow.bmp") << "slow.bmp" << QByteArray("bmp") << notice;
    QTest::newRow("trffc10b.ico") << "trffc10b.ico" << QByteArray("ico") << icon;
    QTest::newRow("go!.bmp") << "go!.bmp" << QByteArray("bmp") << notice;
    QTest::newRow("trffc10a.ico") << "trffc10a.ico" << QByteArray("ico") << icon;
    QTest::newRow("mantivo_splash.bmp")
        << "mantivo_splash.bmp" << QByteArray("bmp") << QSize(300, 150);
    QTest::newRow("mantivo_car.ico") << "mantivo_car.ico" << QByteArray("ico") << QSize(32, 32);
}

void PicturesTest::writes_every_picture() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);

    const QString path = out_.filePath(QStringLiteral("pictures/") + name);
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));

    // The reader decides the format from the bytes, not from the name.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);

    // A drawing, not a blank: more than a handful of colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    // Every pixel goes into the set, so a solid fill counts 1 and fails. The count is printed when
    // the check fails.
    QVERIFY2(colours.size() > 16, qPrintable(QString::number(colours.size())));
}

void PicturesTest::covers_every_status_picture() {
    // Every file the due computation can pick is drawn.
    const QStringList names = mantivo::status_picture_files();
    // The count is fixed at ten. A status picture added to the due computation fails this check
    // until this number and the generator follow.
    QCOMPARE(names.size(), 10);
    for (const QString& name : names) {
        QVERIFY2(QFileInfo(out_.filePath(QStringLiteral("pictures/") + name)).isFile(),
                 qPrintable(name));
    }
}

void PicturesTest::refuses_a_missing_folder_argument() {
    QProcess generator;
    // No folder argument is given. Only a non-zero exit is required, and no message text is
    // checked.
    generator.start(QStringLiteral(MANTIVO_PICTURES_EXE), {});
    QVERIFY(generator.waitForFinished(60000));
    QVERIFY(generator.exitCode() != 0);
}

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
