#pragma once

#include <QProxyStyle>

namespace mantivo::ui {

// The platform's style, with tall scroll bars drawn in bands of a few dozen
// lines. Qt's raster engine hands every fill of 96 lines or more to worker
// threads, in pieces, and waits for them. A scroll bar beside a list is a few
// such fills, each of them quick; handing them over costs far more than the
// drawing, most of all where waking another core is slow (on this program's
// two-core test machine, about a tenth of the time the main screen takes to
// open). Drawn band by band, those fills run on the drawing thread. The look
// is the same, pixel for pixel.
class BandedStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Fewer lines than the raster engine's threshold for handing a fill over.
    static constexpr int kBandLines = 64;

    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};

}  // namespace mantivo::ui
