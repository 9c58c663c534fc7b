#pragma once

// Which controls of a window show their text cut off: a label, button, box or
// frame title wider (or taller) than the room the layout gave it.

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

namespace mantivo::test {

// What of a control's text does not fit into it; empty when all fits.
inline QString clipped_text(QWidget* control) {
    const QFontMetrics metrics = control->fontMetrics();
    const QString name = control->objectName() + QLatin1Char(' ');
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) {
            return {};
        }
        const QRect room = label->contentsRect();
        const int height =
            label->wordWrap() ? label->heightForWidth(label->width()) : metrics.height();
        // A label with a buddy shows its marked letter underlined, without the "&".
        const QString shown =
            label->buddy() ? QString(label->text()).remove(QLatin1Char('&')) : label->text();
        const int width = label->wordWrap() ? 0 : metrics.horizontalAdvance(shown);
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
        if (metrics.horizontalAdvance(box->text()) + 4 > box->width() ||
            metrics.height() > box->height()) {
            return name + box->text();
        }
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        if (metrics.horizontalAdvance(frame->title()) > frame->width()) {
            return name + frame->title();
        }
    }
    return {};
}

// Every visible control of the window whose text does not fit it, joined.
inline QString clipped_controls(QWidget* window) {
    QStringList cut;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->isVisible()) {
            if (const QString what = clipped_text(control); !what.isEmpty()) {
                cut.append(what);
            }
        }
    }
    return cut.join(QStringLiteral(", "));
}

}  // namespace mantivo::test
