#include "ui/banded_style.h"

#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace mantivo::ui {

void BandedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
    const QRect area = option ? option->rect : QRect();
    const bool plain = painter && painter->isActive() &&
                       painter->worldTransform().type() <= QTransform::TxTranslate;
    const bool tall = area.height() >= area.width();
    const int band_size = tall ? kBandLines : kBandColumns;
    const int length = tall ? area.height() : area.width();
    if (control != CC_ScrollBar || !plain || length <= band_size) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is drawn into a picture a little larger than the band, so
    // that nothing of the drawing reaches far beyond it, and the band's part
    // is copied in. Where the picture cuts a smoothed line, the cut end is
    // drawn as a line's end; the margin keeps those ends out of the band.
    const qreal ratio = painter->device()->devicePixelRatioF();
    for (int start = 0; start < length; start += band_size) {
        const int size = std::min(band_size, length - start);
        const QRect band = tall ? QRect(area.left(), area.top() + start, area.width(), size)
                                : QRect(area.left() + start, area.top(), size, area.height());
        const QRect drawn = tall ? band.adjusted(0, -kBandMargin, 0, kBandMargin)
                                 : band.adjusted(-kBandMargin, 0, kBandMargin, 0);
        QImage picture(drawn.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            QPainter band_painter(&picture);
            band_painter.setRenderHints(painter->renderHints());
            band_painter.setFont(painter->font());
            band_painter.setPen(painter->pen());
            band_painter.setBrush(painter->brush());
            band_painter.translate(-drawn.topLeft());
            QProxyStyle::drawComplexControl(control, option, &band_painter, widget);
        }
        const QPoint offset = band.topLeft() - drawn.topLeft();
        painter->drawImage(QRectF(band), picture,
                           QRectF(QPointF(offset) * ratio, QSizeF(band.size()) * ratio));
    }
}

}  // namespace mantivo::ui
