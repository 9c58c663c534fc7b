// The windows at the screen's logical dots per inch this test is built for
// (MANTIVO_TEST_DPI, forced before the application starts), and with a larger
// desktop face: they grow in proportion and no text is cut off.

#include <QApplication>
#include <QScreen>
#include <QtTest>

#include "clipped_controls.h"
#include "screen_fixture.h"
#include "status_fixtures.h"
#include "ui/twips.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

constexpr int kDpi = MANTIVO_TEST_DPI;

}  // namespace

class TestScaling : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        init_gui_test_environment();
        QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()), kDpi);
    }
    void init() {
        start();
        write_fixture_vehicle(*work);
        write_status_pictures(*work);
        state().car_name = QStringLiteral("Blue Sedan");
    }
    void cleanup() { finish(); }

    void twips_follow_the_screen() {
        QCOMPARE(ui::size_scale(), kDpi / 96.0);
        // 1440 twips to the logical inch.
        QCOMPARE(ui::twips_to_px(1440), kDpi);
        QCOMPARE(ui::px_to_twips(kDpi), 1440.0);
    }

    void windows_grow_with_the_screen_data() {
        QTest::addColumn<ui::ScreenId>("screen");
        QTest::addColumn<QSize>("at_96");
        QTest::addColumn<QSize>("at_144");
        // 8748 by 4560 twips and 9384 by 6384 twips.
        QTest::newRow("selection screen")
            << ui::ScreenId::VehicleSelection << QSize(583, 304) << QSize(875, 456);
        QTest::newRow("main screen")
            << ui::ScreenId::MainScreen << QSize(626, 426) << QSize(938, 638);
        // 10800 by 7800 twips.
        QTest::newRow("import window")
            << ui::ScreenId::Import << QSize(720, 520) << QSize(1080, 780);
    }

    void windows_grow_with_the_screen() {
        QFETCH(ui::ScreenId, screen);
        QFETCH(QSize, at_96);
        QFETCH(QSize, at_144);
        ui::Form* form = registry->show(screen);
        QVERIFY(form);
        QCOMPARE(form->size(), kDpi == 144 ? at_144 : at_96);
        // Nothing is cut off.
        const QString cut = clipped_controls(form);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    void a_larger_face_grows_the_windows_data() {
        QTest::addColumn<ui::ScreenId>("screen");
        QTest::newRow("selection screen") << ui::ScreenId::VehicleSelection;
        QTest::newRow("main screen") << ui::ScreenId::MainScreen;
    }

    void a_larger_face_grows_the_windows() {
        QFETCH(ui::ScreenId, screen);
        ui::Form* form = registry->show(screen);
        QVERIFY(form);
        const QSize usual = form->size();
        registry->unload_if_loaded(screen);

        const QFont before = QApplication::font();
        const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        QFont larger = before;
        larger.setPointSizeF(12);  // 4/3 of the usual 9 points
        QApplication::setFont(larger);
        QCOMPARE(ui::face_scale(), 12.0 / 9.0);
        form = registry->show(screen);
        QVERIFY(form);
        QVERIFY2(qAbs(form->width() - usual.width() * 4.0 / 3.0) <= 1,
                 qPrintable(QStringLiteral("%1 from %2").arg(form->width()).arg(usual.width())));
        QVERIFY(qAbs(form->height() - usual.height() * 4.0 / 3.0) <= 1);
        const QString cut = clipped_controls(form);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }
};

// The screen's dots per inch are set before the application starts, with the
// toolkit's own scaling off, so the program meets them as a desktop at that
// setting shows them.
int main(int argc, char* argv[]) {
    qputenv("QT_FONT_DPI", QByteArray::number(kDpi));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    TestScaling test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaling.moc"
