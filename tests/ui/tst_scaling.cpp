// The windows at the screen's logical dots per inch this test is built for
// (MANTIVO_TEST_DPI, forced before the application starts), and with a larger
// desktop face: they grow in proportion and no text is cut off.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

#include "screen_fixture.h"
#include "status_fixtures.h"
#include "ui/twips.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

constexpr int kDpi = MANTIVO_TEST_DPI;

// What of a control's text does not fit into it; empty when all fits.
QString clipped(QWidget* control) {
    const QFontMetrics metrics = control->fontMetrics();
    const QString name = control->objectName() + QLatin1Char(' ');
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) {
            return {};
        }
        const QRect room = label->contentsRect();
        const int height =
            label->wordWrap() ? label->heightForWidth(label->width()) : metrics.height();
        const int width = label->wordWrap() ? 0 : metrics.horizontalAdvance(label->text());
        if (width > room.width() || height > room.height()) {
            return name + label->text();
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (button->text().isEmpty()) {
            return {};
        }
        // The text with the style's room around it: the indicator of a check
        // box or an option, or the bevel of a button.
        const QSize hint = button->sizeHint();
        const int text =
            metrics.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
        const int needed = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)
                               ? hint.width()
                               : text + 4;
        if (needed > button->width() || metrics.height() > button->height()) {
            return name + button->text();
        }
    } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
        const QString shown = box->text().isEmpty() ? QString() : box->text();
        if (metrics.horizontalAdvance(shown) + 4 > box->width() ||
            metrics.height() > box->height()) {
            return name + shown;
        }
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        if (metrics.horizontalAdvance(frame->title()) > frame->width()) {
            return name + frame->title();
        }
    }
    return {};
}

// Every visible control of the window whose text does not fit it.
QString clipped_controls(QWidget* window) {
    QStringList cut;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->isVisible()) {
            if (const QString what = clipped(control); !what.isEmpty()) {
                cut.append(what);
            }
        }
    }
    return cut.join(QStringLiteral(", "));
}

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
            << ui::ScreenId::SelectCar << QSize(583, 304) << QSize(875, 456);
        QTest::newRow("main screen")
            << ui::ScreenId::MainScreen << QSize(626, 426) << QSize(938, 638);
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
        QTest::newRow("selection screen") << ui::ScreenId::SelectCar;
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
