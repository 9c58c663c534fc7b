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
    if (control != CC_ScrollBar || !plain || area.height() <= kBandLines) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is drawn into a picture of the band's size, so that nothing
    // of the drawing covers more lines than the band has, and copied in.
    const qreal ratio = painter->device()->devicePixelRatioF();
    for (int top = area.top(); top <= area.bottom(); top += kBandLines) {
        const QRect band(area.left(), top, area.width(),
                         std::min(kBandLines, area.bottom() - top + 1));
        QImage picture(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            QPainter band_painter(&picture);
            band_painter.setRenderHints(painter->renderHints());
            band_painter.setFont(painter->font());
            band_painter.setPen(painter->pen());
            band_painter.setBrush(painter->brush());
            band_painter.translate(-band.topLeft());
            QProxyStyle::drawComplexControl(control, option, &band_painter, widget);
        }
        painter->drawImage(band.topLeft(), picture);
    }
}

}  // namespace mantivo::ui
