#include "ui/controls.h"

#include <qdrawutil.h>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QValidator>
#include <algorithm>

#include "ui/twips.h"

namespace mantivo::ui {
namespace {

template <typename T>
T* named(T* control, const QString& name) {
    if (!name.isEmpty()) {
        control->setObjectName(name);
    }
    return control;
}

// Accepts the stored text as it is, and anything else up to the box's limit.
class StoredOrLimited final : public QValidator {
public:
    StoredOrLimited(QObject* parent, int limit, QString stored)
        : QValidator(parent), limit_(limit), stored_(std::move(stored)) {}

    State validate(QString& input, int& /*pos*/) const override {
        return input.size() <= limit_ || input == stored_ ? Acceptable : Invalid;
    }

private:
    int limit_;
    QString stored_;
};

const char* const kTypingLimit = "mantivoTypingLimit";

// A frame of the program: the style draws its caption, the frame itself is an
// etched line. The style's own frame is a picture stretched over the frame's
// size, drawn in pieces on worker threads; for the many frames of the
// program's windows the hand-over costs more than the drawing.
class EtchedFrame final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        QRect frame =
            style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
        if (!option.text.isEmpty()) {
            // The frame begins under its caption.
            const QRect caption = style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                          QStyle::SC_GroupBoxLabel, this);
            frame.setTop(std::max(frame.top(), caption.bottom() + 2));
        }
        option.subControls &= ~QStyle::SC_GroupBoxFrame;
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
        draw_sunken_frame(&painter, frame, palette());
    }
};

}  // namespace

void draw_sunken_frame(QPainter* painter, const QRect& rect, const QPalette& palette) {
    // qDrawShadeRect strokes the lines one pixel at a time; where a device
    // pixel is a logical one and nothing is smoothed, the same pixels are
    // eight filled rectangles, at a twentieth of the cost.
    const bool plain = painter->device()->devicePixelRatioF() == 1.0 &&
                       painter->worldTransform().type() <= QTransform::TxTranslate &&
                       !painter->testRenderHint(QPainter::Antialiasing) &&
                       painter->brush().style() == Qt::NoBrush;
    if (!plain || rect.width() < 5 || rect.height() < 5) {
        qDrawShadeRect(painter, rect, palette, true, 1, 0);
        return;
    }
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int x2 = rect.right();
    const int y2 = rect.bottom();
    const int w = rect.width();
    const int h = rect.height();
    const QColor dark = palette.dark().color();
    const QColor light = palette.light().color();
    // The dark rectangle's outline, from (x1, y1) to (x2 - 1, y2 - 1).
    painter->fillRect(x1, y1, w - 1, 1, dark);
    painter->fillRect(x1, y2 - 1, w - 1, 1, dark);
    painter->fillRect(x1, y1, 1, h - 1, dark);
    painter->fillRect(x2 - 1, y1, 1, h - 1, dark);
    // The light lines inside it at the top and left, and outside it at the
    // bottom and right.
    painter->fillRect(x1 + 1, y1 + 1, w - 3, 1, light);
    painter->fillRect(x1 + 1, y1 + 2, 1, h - 4, light);
    painter->fillRect(x1, y2, w, 1, light);
    painter->fillRect(x2, y1, 1, h - 1, light);
}

QLabel* make_label(QWidget* parent, const QString& name, const QString& text) {
    return named(new QLabel(text, parent), name);
}

QPushButton* make_button(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QPushButton(caption, parent), name);
}

QRadioButton* make_option(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QRadioButton(caption, parent), name);
}

QCheckBox* make_check(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QCheckBox(caption, parent), name);
}

QGroupBox* make_frame(QWidget* parent, const QString& name, const QString& caption) {
    return named(new EtchedFrame(caption, parent), name);
}

QLineEdit* make_box(QWidget* parent, const QString& name, int max_length, int width_px) {
    auto* box = named(new QLineEdit(parent), name);
    box->setMaxLength(max_length);
    box->setFixedWidth(scaled_px(width_px));
    return box;
}

QComboBox* make_list(QWidget* parent, const QString& name) {
    auto* list = named(new QComboBox(parent), name);
    list->setEditable(false);
    return list;
}

void show_stored_text(QLineEdit* box, const QString& text) {
    // The limit the box was made with, kept the first time.
    if (!box->property(kTypingLimit).isValid()) {
        box->setProperty(kTypingLimit, box->maxLength());
    }
    const int limit = box->property(kTypingLimit).toInt();
    delete dynamic_cast<const StoredOrLimited*>(box->validator());
    box->setValidator(nullptr);
    if (text.size() > limit) {
        box->setMaxLength(int(text.size()));
        box->setValidator(new StoredOrLimited(box, limit, text));
    } else {
        box->setMaxLength(limit);
    }
    box->setText(text);
}

QLabel* make_picture(QWidget* parent, const QString& name, const QPixmap& pixmap, int size_px) {
    auto* label = named(new QLabel(parent), name);
    label->setFixedSize(scaled_px(size_px), scaled_px(size_px));
    label->setScaledContents(true);
    if (!pixmap.isNull()) {
        label->setPixmap(pixmap);
    }
    return label;
}

void set_bold(QWidget* control, bool bold) {
    QFont font = control->font();
    font.setBold(bold);
    control->setFont(font);
}

}  // namespace mantivo::ui
