#pragma once

#include <QProxyStyle>

namespace mantivo::ui {

// The platform's style, with long scroll bars drawn in bands. Qt's raster
// engine hands every fill of 96 spans or more (a span: a run of pixels on one
// line) to worker threads, in pieces, and waits for them. A scroll bar is a
// few such fills, each of them quick: the lines of a tall bar, and the
// smoothed lines along a wide one, which give a span per pixel. Handing them
// over costs far more than the drawing, most of all where waking another core
// is slow (on this program's two-core test machine, about a sixth of the time
// the main screen takes to open). Drawn band by band into pictures of the
// band's size, every fill runs on the drawing thread. The look is the same:
// a tall bar's pixel for pixel; on a wide one a few smoothed pixels may come
// out a shade apart, as positions round differently in a band's picture.
class BandedStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Lines of a band across a tall bar, columns of one across a wide bar.
    static constexpr int kBandLines = 64;
    static constexpr int kBandColumns = 32;
    // Drawn beyond each end of a band, not copied.
    static constexpr int kBandMargin = 2;

    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};

}  // namespace mantivo::ui
