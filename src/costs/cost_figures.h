#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include "costs/cost_period.h"
#include "costs/cost_summary.h"
#include "units/units.h"

namespace mantivo {

// A vehicle's costs over one period as the costs command and the cost report
// tell them: the figures of cost_summary, worded the same way in both.

struct CostFigures {
    CostPeriod period;
    PeriodCosts costs;
    QList<MonthCosts> months;  // every month of the period, empty ones included
    int kept_aside = 0;        // costs whose entry was changed or deleted elsewhere
};

// inputs are cost_inputs(data), worked out once by a caller that also needs
// them to choose the period.
CostFigures cost_figures(const CostPeriod& period, const CostInputs& inputs);

// The period as the command and the report write it: "2024-01-01 to 2024-12-31".
QString period_text(const CostPeriod& period);

// One figure with its caption ("Total", "$1,234.56").
struct FigureLine {
    QString caption;
    QString value;
};

// The figures in the order they are told: the period, the total of each
// category with a cost, the total, the distance driven, the cost per distance
// unit, the fuel's price per fuel unit, the cost per month and per day, and
// the costs kept aside when there are any. Amounts in the folder's currency
// as the locale writes money; "—" where there is no figure.
QList<FigureLine> cost_figure_lines(const CostFigures& figures, const VehicleUnits& units,
                                    const QString& currency, const QLocale& locale);

}  // namespace mantivo
