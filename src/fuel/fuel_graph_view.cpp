/*
 * Paints a GasGraph with QPainter by mapping the graph's twip geometry onto any target rectangle.
 * draw_gas_graph draws the frame, axes and dotted grid first. Then it draws the scale and time
 * labels in a font shrunk to fit, and last either the economy line or an Insufficient Data
 * message. GasGraphView keeps a copy of the last graph set, sits at a fixed place, and on each
 * paint runs the colours through readable_ink for its current palette.
 */
#include "fuel/fuel_graph_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "ui/readable_colours.h"
#include "ui/twips.h"

namespace mantivo {
namespace {

using namespace graph_geometry;

// With this margin the painted area spans 3900..9180 by 300..3540 twips, so the frame's outer
// lines stay inside the target.
constexpr double kMargin = 60;  // twips around the frame

// Twips of the window mapped onto the target rectangle.
class TwipsMap {
public:
    // x and y scale apart, so a target of another aspect ratio stretches the drawing. A 528 by 324
    // pixel target gives 0.1 pixel per twip on both axes.
    explicit TwipsMap(const QRectF& target) : target_(target) {
        const QRectF area = graph_area_twips();
        sx_ = target.width() / area.width();
        sy_ = target.height() / area.height();
        origin_ = area.topLeft();
    }
    QPointF at(double x, double y) const {
        return {target_.left() + (x - origin_.x()) * sx_, target_.top() + (y - origin_.y()) * sy_};
    }
    QRectF rect(double left, double top, double width, double height) const {
        return QRectF(at(left, top), at(left + width, top + height));
    }
    // Fonts and text room use the smaller scale, so text fits in both directions.
    double scale() const { return std::min(sx_, sy_); }

private:
    QRectF target_;
    QPointF origin_;
    double sx_ = 1;
    double sy_ = 1;
};

// The labels' narrow face, as large as 7.2 points on a usual screen but
// never wider than the room given for sample.
QFont label_font(const TwipsMap& map, double room_width, const QString& sample) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"), font.family()});
    font.setStretch(QFont::SemiCondensed);
    // 7.2 points are 144 twips.
    font.setPixelSize(std::max(1, int(std::lround(144 * map.scale()))));
    // Shrinks one pixel at a time, down to 5 pixels, until the sample fits with 2 pixels to spare.
    // Only the sample is measured, not the real label texts.
    while (font.pixelSize() > 5 && QFontMetricsF(font).horizontalAdvance(sample) > room_width - 2) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

}  // namespace

QRectF graph_area_twips() {
    return QRectF(QPointF(kFrameLeft - kMargin, kFrameTop - kMargin),
                  QPointF(kFrameRight + kMargin, kFrameBottom + kMargin));
}

GraphInk readable_ink(const QPalette& palette) {
    const GraphInk drawn;
    // Each default colour of GraphInk goes through readable_colours for the palette with an
    // invalid background colour, and only the text colour it returns is kept.
    const auto readable = [&palette](const QColor& colour) {
        return ui::readable_colours(colour, QColor(), palette).text;
    };
    return GraphInk{readable(drawn.lines), readable(drawn.line), readable(drawn.message)};
}

void draw_gas_graph(QPainter& painter, const GasGraph& graph, const QRectF& target,
                    const GraphInk& graph_ink) {
    const TwipsMap map(target);
    painter.save();
    // The grid is drawn without antialiasing; cosmetic pens keep one device pixel whatever the
    // map's scale. Antialiasing is switched on only for the economy line.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink = graph_ink.lines;

    // Frame and axes, solid.
    QPen solid(ink, 1);
    solid.setCosmetic(true);
    painter.setPen(solid);
    painter.drawLine(map.at(kFrameLeft, kFrameTop), map.at(kFrameRight, kFrameTop));
    painter.drawLine(map.at(kFrameLeft, kFrameTop), map.at(kFrameLeft, kFrameBottom));
    painter.drawLine(map.at(kFrameRight, kFrameTop), map.at(kFrameRight, kFrameBottom));
    painter.drawLine(map.at(kFrameLeft, kFrameBottom), map.at(kFrameRight, kFrameBottom));
    painter.drawLine(map.at(kAxisX, kAxisTop), map.at(kAxisX, kAxisY));
    painter.drawLine(map.at(kAxisX, kAxisY), map.at(kAxisRight, kAxisY));

    // Scale lines and time columns, dotted.
    QPen dotted(ink, 1, Qt::DotLine);
    dotted.setCosmetic(true);
    painter.setPen(dotted);
    for (int k = 0; k < 10; ++k) {
        // k = 9 gives the top line at 600, the same range GetY maps to; column 9 lies at 8880,
        // kLastColumn.
        const double y = kBottomLine - k * kLineGap;
        painter.drawLine(map.at(kAxisX, y), map.at(kScaleRight, y));
        const double x = kFirstColumn + k * kColumnGap;
        painter.drawLine(map.at(x, kAxisTop), map.at(x, kAxisY));
    }

    // MPG labels, each on its scale line, right-aligned up to the axis.
    painter.setPen(solid);
    // The room between frame and axis, with 24 twips off each side: 312 twips, turned into pixels.
    const double mpg_room = (kAxisX - 24 - (kFrameLeft + 24)) * map.scale();
    painter.setFont(label_font(map, mpg_room, QStringLiteral("88.88")));
    for (int k = 0; k < graph.scale_texts.size() && k < 10; ++k) {
        const double y = kBottomLine - k * kLineGap;
        // The box is one line gap high and centred on its scale line. TextDontClip lets a wider
        // label spill over the box instead of being cut.
        const QRectF box =
            map.rect(kFrameLeft + 24, y - kLineGap / 2, kAxisX - 24 - (kFrameLeft + 24), kLineGap);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                         graph.scale_texts[k]);
    }

    // Time labels, each centred under its column (or point), inside the frame.
    const int labels = int(graph.time_texts.size());
    // A little narrower than the column gap, so the last label keeps clear
    // of the frame and neighbours keep clear of each other.
    const double column_room =
        ((labels > 10 ? (kLastColumn - kFirstColumn) / double(labels - 1) : double(kColumnGap)) -
         30) *
        map.scale();
    // With 11 labels each gets (8880 - 4560) / 10 - 30 = 402 twips of room; with 10 labels each
    // gets 480 - 30 = 450.
    painter.setFont(label_font(map, column_room, QStringLiteral("00-00-00")));
    for (int k = 1; k <= labels; ++k) {
        // labels is above 10 only when the graph has more than 10 points, so this matches graph.x
        // there. Otherwise the fixed columns are used, including columns without a point.
        const double x = labels > 10 ? graph.x(k) : kFirstColumn + (k - 1) * kColumnGap;
        // column_room is in pixels; dividing by the scale turns half of it back into twips for the
        // box.
        const double half = column_room / map.scale() / 2;
        const QRectF box =
            map.rect(x - half, kTimeLabelTop, 2 * half, kFrameBottom - 30 - kTimeLabelTop);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, graph.time_texts[k - 1]);
    }

    if (graph.insufficient) {
        QFont font = painter.font();
        // 200 twips are 10 points, with at least 6 pixels however small the target is.
        font.setPixelSize(std::max(6, int(std::lround(200 * map.scale()))));  // 10 points
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(graph_ink.message);
        // Centred in the plotting area inside the axes, 60 twips in from each side.
        painter.drawText(map.rect(kAxisX + 60, kAxisTop + 60, kAxisRight - kAxisX - 120,
                                  kAxisY - kAxisTop - 120),
                         Qt::AlignCenter, QStringLiteral("Insufficient Data"));
    } else {
        QPen line(graph_ink.line, 2);
        line.setCosmetic(true);
        painter.setPen(line);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Joins points 1..points in order; each y is already rounded to whole twips.
        for (int k = 2; k <= graph.points; ++k) {
            painter.drawLine(map.at(graph.x(k - 1), graph.y(k - 1)),
                             map.at(graph.x(k), graph.y(k)));
        }
    }
    // Brings back the pen, font and render hints saved above, so the caller's painter is left as
    // it was.
    painter.restore();
}

GasGraphView::GasGraphView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picgraph"));
    // At its place in the window, which no layout moves.
    const QRectF area = graph_area_twips();
    // The same twip area that TwipsMap maps onto the widget's rect.
    setGeometry(ui::twips_rect(area.left(), area.top(), area.width(), area.height()));
}

void GasGraphView::set_graph(const GasGraph& graph) {
    graph_ = graph;
    // The graph is held by value, and update schedules a repaint instead of painting at once.
    update();
}

void GasGraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The palette is read on each paint, so a palette change shows at the next repaint.
    draw_gas_graph(painter, graph_, QRectF(rect()), readable_ink(palette()));
}

}  // namespace mantivo
