#include "costs/cost_chart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>

#include "store/values.h"
#include "ui/readable_colours.h"

namespace mantivo {
namespace {

// A category's colour as drawn on a light ground; chart_ink() mends it for
// the ground it is really drawn on.
QColor drawn_colour(CostCategory category) {
    switch (category) {
        case CostCategory::Fuel:
            return QColor(214, 110, 20);
        case CostCategory::Service:
            return QColor(40, 100, 190);
        case CostCategory::Insurance:
            return QColor(30, 140, 70);
        case CostCategory::Tax:
            return QColor(140, 60, 170);
        case CostCategory::Registration:
            return QColor(0, 140, 150);
        case CostCategory::Loan:
            return QColor(200, 40, 50);
        case CostCategory::ParkingTolls:
            return QColor(150, 120, 0);
        case CostCategory::Other:
            return QColor(190, 70, 140);
    }
    return QColor(190, 70, 140);
}

// A scale of about `ticks` steps of 1, 2 or 5 times a power of ten, in
// whole minor units (a step is never less than one), from low to high, both
// rounded outwards: its labels are amounts, so they are never fractions of
// a cent.
struct Scale {
    qint64 low = 0;
    qint64 high = 1;
    qint64 step = 1;
};
Scale nice_scale(qint64 low, qint64 high, int ticks) {
    if (high <= low) {
        high = low + 1;
    }
    const qint64 raw = std::max<qint64>(1, (high - low + ticks - 1) / ticks);
    qint64 power = 1;
    while (power * 10 <= raw) {
        power *= 10;
    }
    qint64 step = 10 * power;
    for (const qint64 m : {1, 2, 5}) {
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    }
    // Rounded outwards, below zero too (a month of refunds).
    const auto floor_to = [step](qint64 v) { return (v >= 0 ? v : v - step + 1) / step * step; };
    const auto ceil_to = [step](qint64 v) { return (v > 0 ? v + step - 1 : v) / step * step; };
    return Scale{floor_to(low), ceil_to(high), step};
}

// The scale's labels down the left of plot, each at its line, with the
// lines themselves dotted across.
void draw_scale(QPainter& painter, const Scale& scale, const QRectF& plot, const CostChart& chart,
                const ChartInk& ink) {
    const QFontMetricsF metrics(painter.font());
    QPen dotted(ink.lines, 1, Qt::DotLine);
    dotted.setCosmetic(true);
    for (qint64 value = scale.low; value <= scale.high; value += scale.step) {
        const double y = plot.bottom() -
                         double(value - scale.low) / double(scale.high - scale.low) * plot.height();
        painter.setPen(dotted);
        if (value > scale.low) {
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        painter.setPen(ink.text);
        const QRectF box(0, y - metrics.height() / 2, plot.left() - 4, metrics.height());
        painter.drawText(box.translated(0, 0), Qt::AlignRight | Qt::AlignVCenter,
                         format_money(Money{value}, chart.currency, chart.locale));
    }
}

double widest_label(const QFontMetricsF& metrics, const Scale& scale, const CostChart& chart) {
    double widest = 0;
    for (qint64 value = scale.low; value <= scale.high; value += scale.step) {
        widest = std::max(widest, metrics.horizontalAdvance(
                                      format_money(Money{value}, chart.currency, chart.locale)));
    }
    return widest;
}

void draw_axes(QPainter& painter, const QRectF& plot, const ChartInk& ink) {
    QPen solid(ink.lines, 1);
    solid.setCosmetic(true);
    painter.setPen(solid);
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
}

void draw_message(QPainter& painter, const QRectF& area, const QString& text, const ChartInk& ink) {
    painter.setPen(ink.text);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// The months' costs as stacked bars, the legend at the right.
void draw_months(QPainter& painter, const CostChart& chart, const QRectF& area,
                 const ChartInk& ink) {
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height();
    painter.setPen(ink.text);
    QFont bold = painter.font();
    bold.setBold(true);
    painter.save();
    painter.setFont(bold);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), line),
                     Qt::AlignLeft | Qt::AlignVCenter, monthly_chart_title());
    painter.restore();

    QList<CostCategory> shown;
    Money highest;
    for (const CostCategory category : all_categories()) {
        for (const MonthCosts& month : chart.months) {
            if (month.by_category.count(category)) {
                shown.append(category);
                break;
            }
        }
    }
    for (const MonthCosts& month : chart.months) {
        highest = std::max(highest, month.total);
    }
    const QRectF body(area.left(), area.top() + line + 2, area.width(), area.height() - line - 2);
    if (shown.isEmpty() || highest.minor <= 0) {
        draw_message(painter, body, no_costs_text(), ink);
        return;
    }

    // The legend: a swatch and the category's name, one a line.
    double legend_width = 0;
    for (const CostCategory category : shown) {
        legend_width = std::max(legend_width, metrics.horizontalAdvance(category_name(category)));
    }
    const double swatch = std::max(6.0, line - 4);
    legend_width += swatch + 6;
    const double legend_left = body.right() - legend_width;
    for (qsizetype k = 0; k < shown.size(); ++k) {
        const double y = body.top() + k * line;
        const QRectF box(legend_left, y + (line - swatch) / 2, swatch, swatch);
        painter.fillRect(box, ink.categories.at(shown[k]));
        painter.setPen(ink.text);
        painter.drawText(QRectF(legend_left + swatch + 6, y, legend_width, line),
                         Qt::AlignLeft | Qt::AlignVCenter, category_name(shown[k]));
    }

    const Scale scale = nice_scale(0, highest.minor, 4);
    const double label_room = widest_label(metrics, scale, chart) + 6;
    const QRectF plot(QPointF(body.left() + label_room, body.top() + line / 2),
                      QPointF(legend_left - 10, body.bottom() - line - 2));
    if (plot.width() < 4 || plot.height() < 4) {
        return;
    }
    draw_scale(painter, scale, plot, chart, ink);

    const qsizetype n = chart.months.size();
    const double slot = plot.width() / double(n);
    const double bar = std::max(1.0, slot * 0.7);
    const double per_minor = plot.height() / double(scale.high - scale.low);
    for (qsizetype m = 0; m < n; ++m) {
        const MonthCosts& month = chart.months[m];
        const double left = plot.left() + m * slot + (slot - bar) / 2;
        double bottom = plot.bottom();
        for (const CostCategory category : shown) {
            const auto it = month.by_category.find(category);
            if (it == month.by_category.end() || it->second.minor <= 0) {
                continue;
            }
            const double height = double(it->second.minor) * per_minor;
            painter.fillRect(QRectF(left, bottom - height, bar, height),
                             ink.categories.at(category));
            bottom -= height;
        }
    }
    draw_axes(painter, plot, ink);

    // The months' names, as many as fit side by side.
    const double label_width = metrics.horizontalAdvance(QStringLiteral("Mmm 00")) + 8;
    const qsizetype every = std::max<qsizetype>(1, qsizetype(std::ceil(label_width / slot)));
    painter.setPen(ink.text);
    for (qsizetype m = 0; m < n; m += every) {
        const double centre = plot.left() + (m + 0.5) * slot;
        const QString text = chart.locale.toString(chart.months[m].month, QStringLiteral("MMM yy"));
        painter.drawText(QRectF(centre - label_width / 2, plot.bottom() + 2, label_width, line),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

// The points of a line through the prices, at most two in a pixel column:
// the highest and the lowest there, in the order they came. A history at
// capacity has more fill-ups than the chart has columns, and stroking a
// segment per fill-up cost more than all the rest of the window's first
// paint; the line drawn looks the same.
template <typename At>
QPolygonF line_through(const QList<FuelPricePoint>& prices, const At& at) {
    QPolygonF line;
    line.reserve(prices.size());
    qint64 column = std::numeric_limits<qint64>::min();
    QPointF top;     // the highest point of the column (least y)
    QPointF bottom;  // its lowest
    bool top_first = true;
    const auto flush = [&] {
        if (column == std::numeric_limits<qint64>::min()) {
            return;
        }
        line.append(top_first ? top : bottom);
        if (top != bottom) {
            line.append(top_first ? bottom : top);
        }
    };
    for (const FuelPricePoint& price : prices) {
        const QPointF point = at(price);
        const auto here = qint64(std::floor(point.x()));
        if (here != column) {
            flush();
            column = here;
            top = bottom = point;
            top_first = true;
            continue;
        }
        if (point.y() < top.y()) {
            top = point;
            top_first = false;
        } else if (point.y() > bottom.y()) {
            bottom = point;
            top_first = true;
        }
    }
    flush();
    return line;
}

// The price of each fill-up with a cost, joined by a line, the first and last
// dates under it.
void draw_prices(QPainter& painter, const CostChart& chart, const QRectF& area,
                 const ChartInk& ink) {
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height();
    QFont bold = painter.font();
    bold.setBold(true);
    painter.save();
    painter.setFont(bold);
    painter.setPen(ink.text);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), line),
                     Qt::AlignLeft | Qt::AlignVCenter, fuel_price_title(chart.per_fuel));
    painter.restore();
    const QRectF body(area.left(), area.top() + line + 2, area.width(), area.height() - line - 2);
    if (chart.prices.isEmpty()) {
        draw_message(painter, body, no_prices_text(), ink);
        return;
    }
    const auto [lowest, highest] = std::minmax_element(
        chart.prices.cbegin(), chart.prices.cend(),
        [](const FuelPricePoint& a, const FuelPricePoint& b) { return a.price < b.price; });
    // The prices are rates (fractions of a cent a unit): the scale takes
    // the whole cents around them.
    const Scale scale =
        nice_scale(qint64(std::floor(lowest->price)), qint64(std::ceil(highest->price)), 3);
    const double label_room = widest_label(metrics, scale, chart) + 6;
    const QRectF plot(QPointF(body.left() + label_room, body.top() + line / 2),
                      QPointF(body.right() - 4, body.bottom() - line - 2));
    if (plot.width() < 4 || plot.height() < 4) {
        return;
    }
    draw_scale(painter, scale, plot, chart, ink);
    draw_axes(painter, plot, ink);

    const qint64 first = chart.prices.first().date.toJulianDay();
    const qint64 days = std::max<qint64>(1, chart.prices.last().date.toJulianDay() - first);
    const auto at = [&](const FuelPricePoint& p) {
        const double x =
            chart.prices.size() == 1
                ? plot.center().x()
                : plot.left() + double(p.date.toJulianDay() - first) / days * plot.width();
        const double y = plot.bottom() - (p.price - double(scale.low)) /
                                             double(scale.high - scale.low) * plot.height();
        return QPointF(x, y);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A few prices: a 2-pixel line with a dot on each. Many: a line of one
    // pixel, the width the painter strokes without outlining the line first
    // (a 2-pixel line through a history at capacity took longer to stroke
    // than the rest of the window took to open); it is as plain beside the
    // bars' colours. At a larger font (a high-DPI desktop) the line is
    // drawn 2 pixels wide again.
    const bool dense = chart.prices.size() > 60;
    const bool large = metrics.height() > 24;
    QPen pen(ink.price, dense && !large ? 1 : 2);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawPolyline(line_through(chart.prices, at));
    if (!dense) {
        painter.setBrush(ink.price);
        for (const FuelPricePoint& p : chart.prices) {
            painter.drawEllipse(at(p), 2.5, 2.5);
        }
    }
    painter.restore();

    painter.setPen(ink.text);
    const QRectF under(plot.left(), plot.bottom() + 2, plot.width(), line);
    painter.drawText(under, Qt::AlignLeft | Qt::AlignTop, short_date(chart.prices.first().date));
    if (chart.prices.size() > 1) {
        painter.drawText(under, Qt::AlignRight | Qt::AlignTop,
                         short_date(chart.prices.last().date));
    }
}

}  // namespace

QString monthly_chart_title() {
    return QStringLiteral("Cost by month");
}

QString fuel_price_title(const QString& per_fuel) {
    return QStringLiteral("Fuel price %1").arg(per_fuel);
}

QString no_costs_text() {
    return QStringLiteral("No costs in this period");
}

QString no_prices_text() {
    return QStringLiteral("No fill-ups with a cost in this period");
}

ChartInk chart_ink(const QPalette& palette) {
    const auto readable = [&palette](const QColor& colour) {
        return ui::readable_colours(colour, QColor(), palette).text;
    };
    ChartInk ink;
    ink.text = palette.color(QPalette::WindowText);
    ink.lines = readable(QColor(90, 90, 90));
    ink.price = readable(QColor(0, 0, 255));
    for (const CostCategory category : all_categories()) {
        ink.categories[category] = readable(drawn_colour(category));
    }
    return ink;
}

void draw_cost_chart(QPainter& painter, const CostChart& chart, const QRectF& target,
                     const ChartInk& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double gap = QFontMetricsF(painter.font()).height() / 2;
    const double months_height = std::floor((target.height() - gap) * 0.6);
    draw_months(painter, chart, QRectF(target.left(), target.top(), target.width(), months_height),
                ink);
    draw_prices(painter, chart,
                QRectF(target.left(), target.top() + months_height + gap, target.width(),
                       target.height() - months_height - gap),
                ink);
    painter.restore();
}

CostChartView::CostChartView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("piccosts"));
}

void CostChartView::set_chart(CostChart chart) {
    chart_ = std::move(chart);
    update();
}

void CostChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    draw_cost_chart(painter, chart_, QRectF(rect()).adjusted(2, 2, -2, -2), chart_ink(palette()));
}

}  // namespace mantivo
