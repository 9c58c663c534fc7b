// Every window under the usual light palette, a dark one and a high-contrast
// one: each label's text reads on the ground it is really drawn on.

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include "fuel/fuel_graph_view.h"
#include "nav/routes.h"
#include "screen_fixture.h"
#include "status_fixtures.h"
#include "ui/readable_colours.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// The nine-brush constructor takes window text, button, light, dark, mid, text, bright text, base
// and window in that order, so every text role is white and every ground role is black.
QPalette high_contrast_palette() {
    // White on black, the selection black on a bright cyan.
    QPalette p(Qt::white, Qt::black, Qt::white, Qt::black, Qt::white, Qt::white, Qt::white,
               Qt::black, Qt::black);
    p.setColor(QPalette::Highlight, QColor(26, 235, 255));
    p.setColor(QPalette::HighlightedText, Qt::black);
    // A disabled label is checked against its Disabled group (see group_of), so disabled text gets
    // a green that still reads on the black ground.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0, 255, 0));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0, 255, 0));
    return p;
}

// The colour most of an area of the picture has: the ground a text is on.
QColor ground_of(const QImage& picture, const QRect& area) {
    // Each pixel colour inside the area, clipped to the picture, is counted. The most frequent one
    // wins because a label's glyphs cover only a minority of its box. If the area lies wholly
    // outside the picture, nothing is counted and the starting value of most comes back.
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[picture.pixel(x, y)];
        }
    }
    QRgb most = 0;
    // Starting at -1 lets the first colour counted beat it, even with a single pixel.
    int most_count = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most_count) {
            most = it.key();
            most_count = it.value();
        }
    }
    return QColor::fromRgb(most);
}

// Disabled is checked first, so a disabled control in the active window still uses the Disabled
// group. An enabled control in a window that is not active gets Inactive.
QPalette::ColorGroup group_of(const QWidget* control) {
    if (!control->isEnabled()) {
        return QPalette::Disabled;
    }
    return control->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
}

// A fuel log whose last fill-ups rise: the trend word "RISING " in white.
void write_rising_fuel_log(const TempWorkDir& work) {
    // The first entry carries zeros in its last two values. Eight more follow a week apart from 8
    // January, with the second value rising by 200 each time from 26200 to 27600. Their last value
    // is 20 four times and then 21.2 four times, so the later fill-ups are higher.
    QList<GasEntry> log{GasEntry{date_to_ole(QDate(2024, 1, 1)), 26000, 0.0f, 0.0f}};
    const QList<float> mpgs{20, 20, 20, 20, 21.2f, 21.2f, 21.2f, 21.2f};
    for (qsizetype i = 0; i < mpgs.size(); ++i) {
        log.append(GasEntry{date_to_ole(QDate(2024, 1, 8).addDays(7 * i)),
                            qint32(26000 + 200 * (i + 1)), 10.0f, mpgs[i]});
    }
    // The name matches state().car_file "Blueedan" set in every_label_reads_on_its_ground, so the
    // windows read this log.
    write_records(work, QStringLiteral("Blueedan.gas"), log);
}

}  // namespace

// Privately inheriting the fixture gives the slots start(), finish(), work, registry and state()
// directly.
class TestPalettes : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        init_gui_test_environment();
        // Fusion draws its controls from the application palette, so the palettes set per row
        // change what is grabbed. The palette in force right after that becomes the light one
        // restored after each test.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        light_ = QApplication::palette();
    }
    void init() { start(); }
    void cleanup() {
        finish();
        // The "light" row sets no palette and relies on this restore, whatever the row before it
        // set.
        QApplication::setPalette(light_);
    }

    void contrast_ratio_follows_relative_luminance_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same colour") << QColor(53, 53, 53) << QColor(53, 53, 53) << 1.0;
        // The ratio is (lighter luminance + 0.05) / (darker + 0.05). For example, red's luminance
        // 0.2126 gives 1.05 / 0.2626 ≈ 3.998, and blue's 0.0722 gives 0.1222 / 0.05 ≈ 2.444.
        QTest::newRow("pure red on white") << QColor(255, 0, 0) << QColor(Qt::white) << 3.998;
        QTest::newRow("pure blue on black") << QColor(0, 0, 255) << QColor(Qt::black) << 2.444;
    }

    void contrast_ratio_follows_relative_luminance() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The tolerance covers the expected values being rounded to three decimals.
        QVERIFY2(qAbs(ui::contrast_ratio(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(ui::contrast_ratio(a, b))));
        // The order of the arguments must not matter.
        QCOMPARE(ui::contrast_ratio(b, a), ui::contrast_ratio(a, b));
    }

    void readable_colours_keep_what_reads_data() {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("own_ground");
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("kept");
        const QColor light(239, 239, 239);
        const QColor dark(53, 53, 53);
        QTest::newRow("red on the light window") << QColor(255, 0, 0) << QColor() << light << true;
        QTest::newRow("dark blue on the dark window")
            << QColor(0, 0, 128) << QColor() << dark << false;
        QTest::newRow("white on its black ground")
            << QColor(Qt::white) << QColor(Qt::black) << dark << true;
        QTest::newRow("white on its white ground")
            << QColor(Qt::white) << QColor(Qt::white) << dark << false;
        QTest::newRow("black on the dark window")
            << QColor(Qt::black) << QColor(dark) << dark << false;
    }

    void readable_colours_keep_what_reads() {
        QFETCH(QColor, text);
        QFETCH(QColor, own_ground);
        QFETCH(QColor, window);
        QFETCH(bool, kept);
        QPalette palette;
        palette.setColor(QPalette::Window, window);
        const ui::TextColours shown = ui::readable_colours(text, own_ground, palette);
        // Without a ground of its own, the text is drawn on the window colour; with one,
        // readable_colours may hand back a moved ground.
        const QColor ground = own_ground.isValid() ? shown.ground : window;
        QVERIFY(ui::contrast_ratio(shown.text, ground) >= ui::kReadableContrast);
        // Kept means the text came back unchanged and, where it had one, so did its own ground.
        QCOMPARE(shown.text == text && (!own_ground.isValid() || shown.ground == own_ground), kept);
        if (!own_ground.isValid()) {
            QVERIFY(!shown.ground.isValid());
            if (!kept) {
                // The hue stays: a dark blue becomes a lighter blue.
                QCOMPARE(shown.text.hslHue(), text.hslHue());
            }
        } else if (!kept) {
            // The text keeps its colour, its ground moves.
            QCOMPARE(shown.text, text);
        }
    }

    void every_label_reads_on_its_ground_data() {
        QTest::addColumn<QString>("palette");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
        QTest::newRow("high contrast") << "high contrast";
    }

    void every_label_reads_on_its_ground() {
        QFETCH(QString, palette);
        // The "light" row falls through both branches and uses the palette restored in cleanup.
        if (palette == QLatin1String("dark")) {
            QApplication::setPalette(dark_palette());
        } else if (palette == QLatin1String("high contrast")) {
            QApplication::setPalette(high_contrast_palette());
        }
        write_fixture_vehicle(*work);
        write_status_pictures(*work);
        write_rising_fuel_log(*work);
        state().car_name = QStringLiteral("Blue Sedan");
        state().car_file = QStringLiteral("Blueedan");
        state().gas_log_on = true;
        state().maint_log_on = true;

        int labels_checked = 0;
        // This walks every id from Splash up to, but not including, Count.
        for (int id = int(ui::ScreenId::Splash); id < int(ui::ScreenId::Count); ++id) {
            const auto screen = ui::ScreenId(id);
            ui::Form* form = nullptr;
            if (screen == ui::ScreenId::ServiceUpdate) {
                // Opened on the first row due by mileage of the main screen.
                registry->show(ui::ScreenId::MainScreen);
                nav::open_service_update(*registry, 0, true);
                form = registry->find(screen);
            } else {
                form = registry->show(screen);
            }
            QVERIFY2(form, qPrintable(QStringLiteral("window %1 did not open").arg(id)));
            // Grounds come from the drawn picture, not from the palette, so whatever a window
            // really paints behind a label is what gets measured.
            const QImage picture = form->grab().toImage();
            for (QLabel* label : form->findChildren<QLabel*>()) {
                // Hidden labels, blank ones and labels showing a picture have no text to read, so
                // they are skipped.
                if (!label->isVisible() || label->text().trimmed().isEmpty() ||
                    !label->pixmap().isNull()) {
                    continue;
                }
                // This is the colour the label draws with: its foreground role in the group
                // matching its enabled and active state.
                const QColor text =
                    label->palette().color(group_of(label), label->foregroundRole());
                // The label's box is mapped into form coordinates, which share the origin of the
                // grabbed picture.
                const QRect area(label->mapTo(form, QPoint(0, 0)), label->size());
                const QColor ground = ground_of(picture, area);
                const double ratio = ui::contrast_ratio(text, ground);
                QVERIFY2(ratio >= ui::kReadableContrast,
                         qPrintable(QStringLiteral("%1 %2 \"%3\": %4 on %5, contrast %6")
                                        .arg(form->objectName(), label->objectName(), label->text(),
                                             text.name(), ground.name())
                                        .arg(ratio)));
                ++labels_checked;
            }
            // The graph paints its own lines rather than using labels, so its frame is sampled on
            // its own grab.
            if (auto* graph = form->findChild<GasGraphView*>()) {
                // The graph's frame line against the ground beside it.
                const QImage drawn = graph->grab().toImage();
                const QRectF area = graph_area_twips();
                // Twips become pixels at 15 per pixel. A frame 150 twips below the area's top
                // lands on row 10, and the ground is sampled three rows lower in the same middle
                // column.
                const int top = qRound((graph_geometry::kFrameTop - area.top()) / 15);
                const int x = drawn.width() / 2;
                const double ratio =
                    ui::contrast_ratio(drawn.pixelColor(x, top), drawn.pixelColor(x, top + 3));
                QVERIFY2(ratio >= ui::kReadableContrast, qPrintable(QString::number(ratio)));
            }
            // Each window is unloaded before the next id is shown, so windows do not pile up
            // during the walk.
            registry->unload_if_loaded(screen);
        }
        // Every window has labels to check; a walk that saw none proves nothing.
        QVERIFY2(labels_checked > 40, qPrintable(QString::number(labels_checked)));
    }

private:
    // This holds the application palette captured in initTestCase, after Fusion was set.
    QPalette light_;
};

// QTEST_MAIN builds the QApplication and runs each private slot, feeding every test the rows of
// its _data slot.
QTEST_MAIN(TestPalettes)
#include "tst_palettes.moc"
