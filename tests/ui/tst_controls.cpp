// The shared controls' own drawing: the frame of the program's windows, the
// due lists' rows and the program's style.
#include <qdrawutil.h>
#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "gui_support.h"
#include "ui/banded_style.h"
#include "ui/controls.h"
#include "ui/line_list_delegate.h"
#include "ui/program.h"

namespace {

// How many pixels of the image have exactly this colour.
int pixels_of(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == colour.rgb() ? 1 : 0;
        }
    }
    return count;
}

// A scroll bar of this style, drawn on white.
QImage draw_scroll_bar(QStyle* style, Qt::Orientation orientation, QSize size, int value) {
    QScrollBar bar(orientation);
    bar.setStyle(style);
    bar.setRange(0, 100);
    bar.setPageStep(10);
    bar.setValue(value);
    bar.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    bar.render(&image);
    return image;
}

// Keeps the size of the picture each scroll bar drawing was made on, placed
// where the painter's origin puts it.
class BandRecorder : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (control == CC_ScrollBar) {
            const QPoint origin = painter->worldTransform().map(QPoint());
            const QPaintDevice* device = painter->device();
            bands.append(QRect(-origin, QSize(device->width(), device->height())));
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    mutable QList<QRect> bands;
};

}  // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    // The frame's etched line is the pixels of Qt's sunken shade rectangle,
    // at every size and offset, in light and dark palettes, and where Qt's
    // own drawing is used (a scaled device, a tiny rectangle).
    void sunken_frame_is_qts_shade_rectangle_data() {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("a window's frame") << QRect(6, 20, 300, 150) << false << 1.0;
        QTest::newRow("dark palette") << QRect(6, 20, 300, 150) << true << 1.0;
        QTest::newRow("smallest drawn by rectangles") << QRect(3, 4, 5, 5) << false << 1.0;
        QTest::newRow("four by four: Qt's drawing") << QRect(3, 4, 4, 4) << false << 1.0;
        QTest::newRow("odd sizes") << QRect(0, 0, 5, 7) << false << 1.0;
        QTest::newRow("too small: Qt's drawing") << QRect(2, 2, 3, 3) << false << 1.0;
        QTest::newRow("scaled device: Qt's drawing") << QRect(6, 20, 100, 50) << false << 1.5;
    }

    void sunken_frame_is_qts_shade_rectangle() {
        QFETCH(QRect, rect);
        QFETCH(bool, dark);
        QFETCH(qreal, ratio);
        QPalette palette = QApplication::palette();
        if (dark) {
            palette.setColor(QPalette::Dark, QColor(10, 10, 12));
            palette.setColor(QPalette::Light, QColor(90, 90, 96));
        }
        const auto drawn = [&](bool ours) {
            QImage image(QSize(320, 180) * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(QColor(200, 201, 202));
            QPainter painter(&image);
            if (ours) {
                mantivo::ui::draw_sunken_frame(&painter, rect, palette);
            } else {
                qDrawShadeRect(&painter, rect, palette, true, 1, 0);
            }
            return image;
        };
        QCOMPARE(drawn(true), drawn(false));
    }

    // The frame is an etched line that begins under the caption: a dark line
    // with a light one inside it, and nothing of it beside the caption.
    void frame_is_an_etched_line_under_its_caption() {
        QWidget window;
        QGroupBox* frame =
            mantivo::ui::make_frame(&window, QStringLiteral("Frame1"), QStringLiteral("Options"));
        QCOMPARE(frame->objectName(), QStringLiteral("Frame1"));
        QCOMPARE(frame->title(), QStringLiteral("Options"));
        frame->setGeometry(0, 0, 200, 120);
        window.resize(200, 120);

        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, frame);
        const QImage image = frame->grab().toImage();
        const QPalette palette = frame->palette();
        const int top = caption.bottom() + 2;
        const int middle = image.width() / 2;
        QCOMPARE(image.pixel(middle, top), palette.color(QPalette::Dark).rgb());
        QCOMPARE(image.pixel(middle, top + 1), palette.color(QPalette::Light).rgb());
        QCOMPARE(image.pixel(0, image.height() / 2), palette.color(QPalette::Dark).rgb());
        // Right of the caption, above the line: the window's background.
        QCOMPARE(image.pixel(image.width() - 10, caption.center().y()),
                 palette.color(QPalette::Window).rgb());
    }

    // The rows of a line list are drawn in the delegate's colour, and in the
    // highlight's text colour when selected; the list keeps its palette.
    void line_list_rows_take_the_delegate_colour() {
        const QColor red(192, 0, 0);
        QListWidget list;
        list.setItemDelegate(new mantivo::ui::LineListDelegate(&list, red));
        QFont bold = list.font();
        bold.setBold(true);
        bold.setPointSize(14);
        list.setFont(bold);
        list.addItem(QStringLiteral("IIIIIIII"));
        list.resize(200, 80);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        QVERIFY(pixels_of(list.viewport()->grab().toImage(), red) > 0);
        QCOMPARE(list.palette().color(QPalette::Text),
                 QApplication::palette().color(QPalette::Text));

        list.setCurrentRow(0);
        const QImage selected = list.viewport()->grab().toImage();
        QCOMPARE(pixels_of(selected, red), 0);
        QVERIFY(pixels_of(selected,
                          list.palette().color(QPalette::Inactive, QPalette::HighlightedText)) +
                    pixels_of(selected,
                              list.palette().color(QPalette::Active, QPalette::HighlightedText)) >
                0);
    }

    // The program's style draws a scroll bar as the platform's style does, in
    // whatever position and length: a tall one pixel for pixel. On a wide one
    // a few smoothed pixels may come out a shade apart, as positions round
    // differently in a band's picture; no more than that.
    void banded_scroll_bar_looks_the_same_data() {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shade");  // the largest difference of a pixel allowed
        QTest::newRow("tall, at the top") << Qt::Vertical << QSize(16, 300) << 0 << 0;
        QTest::newRow("tall, in the middle") << Qt::Vertical << QSize(16, 300) << 50 << 0;
        QTest::newRow("tall, at the end") << Qt::Vertical << QSize(16, 301) << 100 << 0;
        QTest::newRow("one band and a line")
            << Qt::Vertical << QSize(16, mantivo::ui::BandedStyle::kBandLines + 1) << 30 << 0;
        QTest::newRow("shorter than a band") << Qt::Vertical << QSize(16, 40) << 70 << 0;
        QTest::newRow("wide") << Qt::Horizontal << QSize(300, 16) << 40 << 24;
        QTest::newRow("wide, at the end") << Qt::Horizontal << QSize(337, 14) << 100 << 24;
    }

    void banded_scroll_bar_looks_the_same() {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(QSize, size);
        QFETCH(int, value);
        QFETCH(int, shade);
        std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
        mantivo::ui::BandedStyle banded(QStyleFactory::create(QStringLiteral("Fusion")));
        const QImage expected = draw_scroll_bar(plain.get(), orientation, size, value);
        const QImage drawn = draw_scroll_bar(&banded, orientation, size, value);
        QVERIFY(expected != QImage(size, expected.format()));  // something was drawn
        int differing = 0;
        int largest = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QColor a = expected.pixelColor(x, y);
                const QColor b = drawn.pixelColor(x, y);
                const int difference =
                    std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
                differing += difference > 0 ? 1 : 0;
                largest = std::max(largest, difference);
            }
        }
        QVERIFY2(largest <= shade, qPrintable(QString::number(largest)));
        // A shade apart at a few smoothed pixels, not a line or a band.
        QVERIFY2(differing <= size.width() * size.height() / 100,
                 qPrintable(QString::number(differing)));
    }

    // A long scroll bar is drawn band by band across its length, each band
    // with a small margin at both ends; a short one at once.
    void long_scroll_bar_is_drawn_in_bands() {
        auto* recorder = new BandRecorder(QStyleFactory::create(QStringLiteral("Fusion")));
        mantivo::ui::BandedStyle banded(recorder);
        const int lines = mantivo::ui::BandedStyle::kBandLines;
        draw_scroll_bar(&banded, Qt::Vertical, QSize(16, 2 * lines + 10), 0);
        const int m = mantivo::ui::BandedStyle::kBandMargin;
        const QList<QRect> tall{QRect(0, -m, 16, lines + 2 * m),
                                QRect(0, lines - m, 16, lines + 2 * m),
                                QRect(0, 2 * lines - m, 16, 10 + 2 * m)};
        QCOMPARE(recorder->bands, tall);

        recorder->bands.clear();
        const int columns = mantivo::ui::BandedStyle::kBandColumns;
        draw_scroll_bar(&banded, Qt::Horizontal, QSize(columns + 5, 16), 0);
        const QList<QRect> wide{QRect(-m, 0, columns + 2 * m, 16),
                                QRect(columns - m, 0, 5 + 2 * m, 16)};
        QCOMPARE(recorder->bands, wide);

        recorder->bands.clear();
        draw_scroll_bar(&banded, Qt::Vertical, QSize(16, lines), 0);
        QCOMPARE(recorder->bands.size(), 1);
    }

    void program_style_is_the_banded_style() {
        mantivo::ui::use_program_style();
        QVERIFY(qobject_cast<mantivo::ui::BandedStyle*>(QApplication::style()) != nullptr);
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
