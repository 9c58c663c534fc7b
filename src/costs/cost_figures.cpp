/*
 * Gathers one period's cost figures and words them as captioned text lines. cost_figures copies
 * the period and the kept-aside count from the inputs and asks period_costs and monthly_costs for
 * the totals and the month list. cost_figure_lines then walks the result in a fixed order,
 * formatting each amount with the given currency and locale.
 */
#include "costs/cost_figures.h"

#include <cmath>

#include "units/unit_table.h"

namespace mantivo {

CostFigures cost_figures(const CostPeriod& period, const CostInputs& inputs) {
    CostFigures figures;
    figures.period = period;
    figures.costs =
        period_costs(period, inputs.entry_costs, inputs.purchases, inputs.fixed, inputs.readings);
    figures.months = monthly_costs(period, inputs);
    figures.kept_aside = inputs.kept_aside;
    return figures;
}

QString period_text(const CostPeriod& period) {
    return QStringLiteral("%1 to %2")
        .arg(period.from.toString(Qt::ISODate), period.to.toString(Qt::ISODate));
}

QList<FigureLine> cost_figure_lines(const CostFigures& figures, const VehicleUnits& units,
                                    const QString& currency, const QLocale& locale) {
    QList<FigureLine> lines;
    lines.append({QStringLiteral("Period"), period_text(figures.period)});
    // Categories come in all_categories() order, and only those present in by_category get a line,
    // so a category with no cost is left out rather than shown as zero.
    for (CostCategory category : all_categories()) {
        const auto it = figures.costs.by_category.find(category);
        if (it != figures.costs.by_category.end()) {
            lines.append({category_name(category), format_money(it->second, currency, locale)});
        }
    }
    lines.append({QStringLiteral("Total"), format_amount(figures.costs.total, currency, locale)});
    // The distance is optional. When present it is rounded to a whole number before the locale
    // writes it (1234.6 becomes 1235), followed by the unit's name. Otherwise the line shows "—".
    lines.append({QStringLiteral("Distance driven"),
                  figures.costs.distance
                      ? locale.toString(qlonglong(std::llround(*figures.costs.distance))) +
                            QLatin1Char(' ') + distance_name(units.distance)
                      : QStringLiteral("—")});
    lines.append({QStringLiteral("Cost ") + per_distance_words(units.distance),
                  format_rate(figures.costs.per_distance, currency, locale)});
    lines.append({QStringLiteral("Fuel price ") + per_fuel_words(units.fuel),
                  format_rate(figures.costs.per_fuel_unit, currency, locale)});
    lines.append(
        {QStringLiteral("Cost per month"), format_rate(figures.costs.per_month, currency, locale)});
    lines.append(
        {QStringLiteral("Cost per day"), format_rate(figures.costs.per_day, currency, locale)});
    if (figures.kept_aside > 0) {
        // Costs whose entry another program changed or deleted: kept in
        // the costs file until the user decides, never counted.
        lines.append({QStringLiteral("Costs kept aside"),
                      QStringLiteral("%1 (entries changed elsewhere; not counted)")
                          .arg(figures.kept_aside)});
    }
    return lines;
}

}  // namespace mantivo
