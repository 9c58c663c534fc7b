// The shared controls' own drawing: the frame of the program's windows.
#include <QGroupBox>
#include <QStyleOptionGroupBox>
#include <QtTest>

#include "gui_support.h"
#include "ui/controls.h"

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
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
