// The shared controls' own drawing: the frame of the program's windows.
#include <QGroupBox>
#include <QListWidget>
#include <QStyleOptionGroupBox>
#include <QtTest>

#include "gui_support.h"
#include "ui/controls.h"
#include "ui/line_list_delegate.h"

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

}  // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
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
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
