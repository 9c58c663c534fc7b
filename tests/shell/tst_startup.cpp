// The start-up routine: thresholds and flags, the splash, then the selection screen.
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

#include "app/screens.h"
#include "gui_support.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "shell/vehicle_selection_screen.h"
#include "temp_workdir.h"
#include "ui/form_registry.h"

using namespace mantivo;
using namespace mantivo::test;

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    void thresholds_and_flags_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<Thresholds>("expected");
        QTest::addColumn<int>("warnings");
        QTest::newRow("no settings file") << QByteArray() << Thresholds{250, 500, 1, 500} << 0;
        QTest::newRow("saved settings")
            << QByteArray("300,600,1,400\r\n") << Thresholds{300, 600, 1, 400} << 0;
        QTest::newRow("unreadable settings")
            << QByteArray("300\r\n") << Thresholds{250, 500, 1, 500} << 1;
    }

    void thresholds_and_flags() {
        QFETCH(QByteArray, settings);
        QFETCH(Thresholds, expected);
        QFETCH(int, warnings);
        TempWorkDir work;
        if (!settings.isEmpty()) {
            work.write_data(kSettingsFile, settings);
        }
        auto context = work.make_context();
        context->state.setup_done = true;
        context->state.range_widen = true;
        context->state.add_from_viewer = true;
        static_cast<FixedClock&>(*context->clock).set_tick(0.25);
        ui::FormRegistry forms(*context);
        register_screens(forms);
        ScriptedAnswerer answerer;

        run_startup(*context, forms);

        QCOMPARE(context->state.thresholds(), expected);
        QVERIFY(context->state.graph_whole_log);
        QVERIFY(!context->state.setup_done && !context->state.range_widen &&
                !context->state.add_from_viewer);
        QCOMPARE(answerer.shown().size(), warnings);
        // The splash has gone and the selection screen is up.
        QVERIFY(forms.find<SplashWindow>() == nullptr);
        auto* select = forms.find<VehicleSelectionScreen>();
        QVERIFY(select && select->isVisible());
        QCOMPARE(forms.loaded().size(), 1);
    }

    // The splash's picture is read when the splash is first painted, within
    // its second, not while it is built before the second starts.
    void splash_picture_is_read_at_the_first_paint() {
        TempWorkDir work;
        QImage written(40, 20, QImage::Format_RGB32);
        written.fill(Qt::darkCyan);
        QVERIFY(written.save(work.path() + "/mantivo_splash.bmp", "BMP"));
        auto context = work.make_context();
        ui::FormRegistry forms(*context);
        register_screens(forms);

        ui::Form* splash = forms.load(ui::ScreenId::Splash);
        QVERIFY(splash);
        auto* image = splash->findChild<QLabel*>(QStringLiteral("Image1"));
        QVERIFY(image);
        QVERIFY(image->pixmap().isNull());

        splash->show_form();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QTRY_VERIFY(!image->pixmap().isNull());
        QCOMPARE(image->pixmap().size(), QSize(40, 20));
        // Drawn scaled into its place on the splash.
        const QImage shown = image->grab().toImage();
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::darkCyan));
    }

    void splash_waits_on_a_timer_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("wait_ms");
        QTest::newRow("noon") << 12 * 3600.0 << 1000;
        QTest::newRow("a tenth of a second before midnight") << 24 * 3600.0 - 0.1 << 100;
    }

    void splash_waits_on_a_timer() {
        // The splash stays up for its wait, but the clock is not read over and
        // over meanwhile: each reading moves this clock on by a millisecond, so
        // a loop polling it would move it on by the whole second.
        QFETCH(double, start);
        QFETCH(int, wait_ms);
        TempWorkDir work;
        auto context = work.make_context();
        auto& clock = static_cast<FixedClock&>(*context->clock);
        clock.set_seconds_of_day(start);
        clock.set_tick(0.001);
        ui::FormRegistry forms(*context);
        register_screens(forms);
        ScriptedAnswerer answerer;
        bool splash_up_during_wait = false;
        bool selection_up_during_wait = true;
        bool selection_ready_during_wait = false;
        QTimer::singleShot(0, [&] {
            auto* splash = forms.find<SplashWindow>();
            splash_up_during_wait = splash && splash->isVisible();
            selection_up_during_wait = forms.find<VehicleSelectionScreen>() != nullptr;
        });
        // Halfway through the wait the selection screen is made, not loaded.
        QTimer::singleShot(wait_ms / 2, [&] {
            selection_ready_during_wait = forms.is_prepared(ui::ScreenId::VehicleSelection) &&
                                          forms.find<VehicleSelectionScreen>() == nullptr;
        });

        QElapsedTimer elapsed;
        elapsed.start();
        run_startup(*context, forms);
        const qint64 took = elapsed.elapsed();

        // The whole wait, and no more than a fraction of a second beyond it
        // (so the tenth of a second before midnight does not wait a second).
        QVERIFY2(took >= wait_ms, qPrintable(QString::number(took)));
        QVERIFY2(took < wait_ms + 800, qPrintable(QString::number(took)));
        QVERIFY(splash_up_during_wait);
        QVERIFY(!selection_up_during_wait);
        QVERIFY(selection_ready_during_wait);
        QVERIFY(!forms.is_prepared(ui::ScreenId::VehicleSelection));  // it is the one shown
        QVERIFY(forms.find<SplashWindow>() == nullptr);
        QVERIFY(forms.find<VehicleSelectionScreen>() != nullptr);
        clock.set_tick(0);
        QVERIFY2(clock.seconds_of_day() - start < 0.01,
                 qPrintable(QString::number(clock.seconds_of_day() - start)));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
