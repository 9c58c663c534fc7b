#pragma once

#include <QStyledItemDelegate>

namespace mantivo::ui {

// Draws the rows of a list of plain one-line texts: the text in the list's
// text colour (the highlight's when selected), cut off at the row's right
// edge as a list box of the program always did, and the focus frame. The
// style's own row drawing lays each text out twice to see whether it must be
// shortened with "..."; these lists are read and painted often, at full
// capacity, and need neither that nor icons or check marks. Row sizes are the
// style's.
class LineListDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace mantivo::ui
