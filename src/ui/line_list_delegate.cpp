/*
 * Paints one list row by hand: the highlight fill when selected, a single line of text on a
 * baseline centred in the row and clipped inside the style's margins, and the style's focus frame
 * when the row has focus. The colour group follows the row's enabled and active state.
 */
#include "ui/line_list_delegate.h"

#include <QApplication>
#include <QPainter>

namespace mantivo::ui {

void LineListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QPalette::ColorGroup group = QPalette::Disabled;
    if (option.state & QStyle::State_Enabled) {
        group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    }
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    }

    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The style's text margin inside a row, as its own row drawing keeps.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect text_rect = option.rect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics& metrics = option.fontMetrics;
    const int baseline =
        text_rect.top() + (text_rect.height() - metrics.height()) / 2 + metrics.ascent();

    // save and restore keep the clip, font and pen from reaching the focus frame drawn afterwards.
    painter->save();
    painter->setClipRect(text_rect, Qt::IntersectClip);
    painter->setFont(option.font);
    QColor pen = option.palette.color(group, QPalette::HighlightedText);
    if (!selected) {
        pen = text_colour_.isValid() ? text_colour_ : option.palette.color(group, QPalette::Text);
    }
    painter->setPen(pen);
    painter->drawText(QPoint(text_rect.left(), baseline), index.data(Qt::DisplayRole).toString());
    painter->restore();

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the base QStyleOption part (state, rect, palette) into the focus option.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor =
            option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
}

}  // namespace mantivo::ui
