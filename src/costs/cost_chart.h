#pragma once

#include <QColor>
#include <QList>
#include <QLocale>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <map>

#include "costs/cost_summary.h"

class QPainter;

namespace mantivo {

// What the Costs window's chart shows for a period: each month's cost
// stacked by category, with a legend of the categories it holds, and below
// it the price per fuel unit of each fill-up with a cost.
struct CostChart {
    QList<MonthCosts> months;
    QList<FuelPricePoint> prices;
    QString currency;
    QLocale locale;
    QString per_fuel;  // "per gallon": the price line's unit
};

// The chart's colours: its lines and texts, the price line, and one colour
// for each category.
struct ChartInk {
    QColor lines;
    QColor text;
    QColor price;
    std::map<CostCategory, QColor> categories;
};

// The colours as they read on the palette's window ground: a colour that
// does not stand out from it is made lighter or darker, keeping its hue.
ChartInk chart_ink(const QPalette& palette);

// The captions the chart writes.
QString monthly_chart_title();
QString fuel_price_title(const QString& per_fuel);
QString no_costs_text();
QString no_prices_text();

// Draws the chart into target on its ground (not filled): the window paints
// with it and tests draw on an image with it. The legend names every
// category with a cost in the period, in the order of all_categories().
void draw_cost_chart(QPainter& painter, const CostChart& chart, const QRectF& target,
                     const ChartInk& ink);

// The window's chart area: paints the chart it was last given.
class CostChartView : public QWidget {
    Q_OBJECT

public:
    explicit CostChartView(QWidget* parent = nullptr);

    void set_chart(CostChart chart);
    const CostChart& chart() const { return chart_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CostChart chart_;
};

}  // namespace mantivo
