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
//
// The list's own text colour is the delegate's rather than the list's palette:
// a list with a palette of its own gives its scroll bars one too, and the
// style keys its cached scroll bar pictures by palette, so they would be drawn
// anew for every list made.
class LineListDelegate final : public QStyledItemDelegate {
public:
    // An invalid colour takes the palette's text colour.
    explicit LineListDelegate(QObject* parent, QColor text_colour = QColor())
        : QStyledItemDelegate(parent), text_colour_(text_colour) {}

    QColor text_colour() const { return text_colour_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QColor text_colour_;
};

}  // namespace mantivo::ui
